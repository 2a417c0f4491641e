/*
 * Draws a white header band with a bold title in its upper half and a subtitle in its lower half.
 * Both fonts are derived once from the parent's font when the band is built. SetTexts stores the
 * texts, widens the band's minimum size to fit them, and repaints. OnPaint fills the band and
 * draws each non-empty text in the rectangle that TitleRect or SubtitleRect computes. The
 * rectangle helpers are static, so they depend only on the band passed in.
 */
#include "scheduler_ui/properties/SheetHeader.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// A rectangle given by its edges, right and bottom exclusive.
wxRect FromEdges(int left, int top, int right, int bottom) {
    return wxRect(left, top, right - left, bottom - top);
}

} // namespace

SheetHeader::SheetHeader(wxWindow* parent, int height) : wxPanel(parent, wxID_ANY) {
    // OnPaint covers the whole client area itself through a buffered DC, so the background is left
    // to the paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetHeight(height);
    // Fonts are built here only, from the parent's font at construction; a later change to the
    // parent's font does not reach them.
    MakeFonts();
    Bind(wxEVT_PAINT, &SheetHeader::OnPaint, this);
}

void SheetHeader::SetHeight(int height) {
    // Only the height is changed; the current minimum width and width are kept.
    SetMinSize(wxSize(GetMinSize().GetWidth(), height));
    SetSize(wxSize(GetSize().GetWidth(), height));
}

void SheetHeader::SetTexts(const wxString& title, const wxString& subtitle) {
    title_ = title;
    subtitle_ = subtitle;
    // The minimum height stays as SetHeight left it.
    SetMinSize(wxSize(NeededWidth(), GetMinSize().GetHeight()));
    Refresh();
}

int SheetHeader::NeededWidth() const {
    // The texts' rectangles leave 10 pixels at either side of the band.
    auto widthOf = [this](const wxString& text, const wxFont& font) {
        int width = 0;
        if (!text.empty()) {
            GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
        }
        return width;
    };
    // For example, a title 180 pixels wide and a subtitle 150 wide need 180 + 20 = 200; an empty
    // text counts as 0.
    return std::max(widthOf(title_, titleFont_), widthOf(subtitle_, subtitleFont_)) + 20;
}

wxRect SheetHeader::TitleRect(const wxRect& band) {
    // For a band at (0, 0) sized 400 by 70, half is 35: the title gets x 10 to 390 and y 6 to 29,
    // the subtitle x 10 to 390 and y 36 to 69.
    int half = band.GetHeight() / 2;
    int bottom = band.GetY() + band.GetHeight();
    return FromEdges(band.GetX() + 10, band.GetY() + 6, band.GetX() + band.GetWidth() - 10,
                     bottom - half - 6);
}

wxRect SheetHeader::SubtitleRect(const wxRect& band) {
    int half = band.GetHeight() / 2;
    int bottom = band.GetY() + band.GetHeight();
    return FromEdges(band.GetX() + 10, band.GetY() + half + 1, band.GetX() + band.GetWidth() - 10,
                     bottom - 1);
}

int SheetHeader::GrownFontHeight(int height, int growth) {
    // For example, a height of 13 grown by 3 gives 16, and -13 gives -16, keeping the sign.
    return height + (height < 0 ? -growth : growth);
}

void SheetHeader::MakeFonts() {
    wxFont base = GetParent()->GetFont();
    if (!base.IsOk()) {
        base = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    }
    int height = base.GetPixelSize().GetHeight();
    titleFont_ = base;
    subtitleFont_ = base;
    // A font that reports no pixel height keeps its base size, and only the title is made bold.
    if (height != 0) {
        titleFont_.SetPixelSize(wxSize(0, GrownFontHeight(height, 3)));
        subtitleFont_.SetPixelSize(wxSize(0, GrownFontHeight(height, 2)));
    }
    titleFont_.SetWeight(wxFONTWEIGHT_BOLD);
}

void SheetHeader::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxRect band = GetClientRect();
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The transparent pen means the rectangle is filled by the brush alone, with no border.
    dc.DrawRectangle(band);
    // Dark text on the white band whatever the theme: a light theme colour would vanish on it.
    dc.SetTextForeground(*wxBLACK);
    if (!title_.empty()) {
        dc.SetFont(titleFont_);
        dc.DrawLabel(title_, TitleRect(band), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    if (!subtitle_.empty()) {
        dc.SetFont(subtitleFont_);
        dc.DrawLabel(subtitle_, SubtitleRect(band), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}
