/*
 * Draws every icon at run time into a 16-pixel bitmap. A colour-keyed background is cleared, then
 * a shape or a coloured badge with a white glyph is painted, and the key colour becomes the mask.
 * Image lists are built from these bitmaps, either in the caller's order or one per run status
 * code, with a switch mapping codes to icons.
 */
#include "scheduler_ui/controls/Icons.h"

#include "data/RunStatus.h"

#include <wx/dcmemory.h>

namespace {

constexpr int kSize = 16;
// Mask key colour: pixels left in it become transparent, and none of the colours drawn here equals
// it.
const wxColour kTransparent(255, 0, 255);

// A round badge in a colour, with a white glyph drawn by `glyph`.
template <typename Glyph>
void Badge(wxDC& dc, const wxColour& colour, Glyph glyph) {
    // The outline is a darker shade of the fill; the glyph then draws with a two-pixel white pen
    // and a white brush.
    dc.SetPen(wxPen(colour.ChangeLightness(70)));
    dc.SetBrush(wxBrush(colour));
    dc.DrawCircle(8, 8, 7);
    dc.SetPen(wxPen(*wxWHITE, 2));
    dc.SetBrush(*wxWHITE_BRUSH);
    glyph(dc);
}

void Folder(wxDC& dc) {
    dc.SetPen(wxPen(wxColour(160, 120, 20)));
    dc.SetBrush(wxBrush(wxColour(240, 200, 80)));
    dc.DrawRectangle(1, 3, 6, 3);
    dc.DrawRectangle(1, 5, 14, 9);
}

void Script(wxDC& dc) {
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(3, 1, 10, 14);
    dc.SetPen(wxPen(wxColour(40, 90, 200)));
    // Three lines, at y 4, 7 and 10, stand for text on the page.
    for (int y = 4; y <= 11; y += 3) {
        dc.DrawLine(5, y, 11, y);
    }
}

void Check(wxDC& dc) {
    dc.DrawLine(4, 8, 7, 11);
    dc.DrawLine(7, 11, 12, 5);
}

void Cross(wxDC& dc) {
    dc.DrawLine(5, 5, 11, 11);
    dc.DrawLine(11, 5, 5, 11);
}

void ClockHands(wxDC& dc) {
    dc.DrawLine(8, 8, 8, 4);
    dc.DrawLine(8, 8, 11, 8);
}

void Dots(wxDC& dc) {
    // Three dots, at x 4, 8 and 12.
    for (int x = 4; x <= 12; x += 4) {
        dc.DrawPoint(x, 8);
    }
}

void Play(wxDC& dc) {
    wxPoint triangle[] = {{6, 4}, {12, 8}, {6, 12}};
    dc.DrawPolygon(3, triangle);
}

void Exclamation(wxDC& dc) {
    dc.DrawLine(8, 4, 8, 9);
    dc.DrawPoint(8, 12);
}

void Information(wxDC& dc) {
    dc.DrawPoint(8, 4);
    dc.DrawLine(8, 7, 8, 12);
}

// An Icon value outside these cases draws only the background, which the mask then makes fully
// transparent.
void Draw(wxDC& dc, Icon icon) {
    switch (icon) {
    case Icon::JobGroup:
        return Folder(dc);
    case Icon::Job:
        return Script(dc);
    case Icon::Scheduled:
        return Badge(dc, wxColour(60, 120, 210), ClockHands);
    case Icon::Succeeded:
        return Badge(dc, wxColour(40, 160, 60), Check);
    case Icon::SucceededSomeFailed:
        return Badge(dc, wxColour(170, 170, 30), Check);
    case Icon::Failed:
        return Badge(dc, wxColour(200, 40, 40), Cross);
    case Icon::Queued:
        return Badge(dc, wxColour(130, 130, 130), Dots);
    case Icon::Starting:
        return Badge(dc, wxColour(90, 170, 220), Dots);
    case Icon::Executing:
        return Badge(dc, wxColour(40, 100, 200), Play);
    case Icon::Cancelled:
        return Badge(dc, wxColour(100, 100, 100), Cross);
    case Icon::Missed:
        return Badge(dc, wxColour(230, 140, 30), Exclamation);
    case Icon::LogInfo:
        return Badge(dc, wxColour(50, 110, 210), Information);
    case Icon::LogWarning:
        return Badge(dc, wxColour(230, 180, 20), Exclamation);
    case Icon::LogError:
        return Badge(dc, wxColour(200, 40, 40), Cross);
    }
}

} // namespace

wxBitmap DrawIcon(Icon icon) {
    wxBitmap bitmap(kSize, kSize, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kTransparent));
        dc.Clear();
        Draw(dc, icon);
    }
    bitmap.SetMask(new wxMask(bitmap, kTransparent));
    return bitmap;
}

wxImageList* NewImageList(std::initializer_list<Icon> icons) {
    // The initial count is the number of icons given, and the list uses masks to match the masked
    // bitmaps.
    auto* list = new wxImageList(kSize, kSize, true, static_cast<int>(icons.size()));
    for (Icon icon : icons) {
        list->Add(DrawIcon(icon));
    }
    return list;
}

namespace {

Icon StatusIcon(int32_t code) {
    namespace RunStatus = Scheduler::RunStatus;
    switch (code) {
    case RunStatus::kScheduled:
        return Icon::Scheduled;
    case RunStatus::kSucceeded:
        return Icon::Succeeded;
    case RunStatus::kSomeFailed:
        return Icon::SucceededSomeFailed;
    case RunStatus::kFailed:
        return Icon::Failed;
    case RunStatus::kQueued:
        return Icon::Queued;
    case RunStatus::kStarting:
        return Icon::Starting;
    case RunStatus::kExecuting:
        return Icon::Executing;
    case RunStatus::kMissed:
        return Icon::Missed;
    // Any code not listed, including codes beyond the named statuses, shows the grey cross.
    default: // cancelled, abort initiated, aborted
        return Icon::Cancelled;
    }
}

} // namespace

wxImageList* NewStatusImageList() {
    auto* list = new wxImageList(kSize, kSize, true, Scheduler::RunStatus::kCount);
    // Codes 0 to kCount - 1 are added in order, so a status code is also the list index of its
    // icon.
    for (int32_t code = 0; code < Scheduler::RunStatus::kCount; ++code) {
        list->Add(DrawIcon(StatusIcon(code)));
    }
    return list;
}
