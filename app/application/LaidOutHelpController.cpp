#include "app/application/LaidOutHelpController.h"

#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/html/helpfrm.h>

#include <algorithm>

namespace {

// Pages of a notebook are sized by GTK only when it shows them: each gets the notebook's whole area
// beforehand (GTK then takes off the tabs), and lays out its own parts in it.
void SizeNotebookPages(wxWindow* window) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
        for (size_t index = 0; index < book->GetPageCount(); ++index) {
            wxWindow* page = book->GetPage(index);
            page->SetSize(book->GetClientSize());
            page->Layout();
        }
    }
    for (wxWindow* child : window->GetChildren()) {
        SizeNotebookPages(child);
    }
}

// The window within the work area of the screen it is on (its size kept where it fits): a help
// window remembered from a larger screen, or larger than this one, would reach past its edge.
void KeepOnScreen(wxTopLevelWindow* window) {
    const int display = wxDisplay::GetFromWindow(window);
    const wxRect area = wxDisplay(display != wxNOT_FOUND ? display : 0).GetClientArea();
    wxRect rect = window->GetRect();
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
    if (rect != window->GetRect()) {
        window->SetSize(rect);
    }
}

} // namespace

wxWindow* LaidOutHelpController::CreateHelpWindow() {
    // The window hidden by an earlier close shows again; the base raises it, or makes the first.
    if (wxFrame* frame = GetFrame(); frame != nullptr && !frame->IsShown()) {
        frame->Show();
    }
    return wxHtmlHelpController::CreateHelpWindow();
}

wxHtmlHelpFrame* LaidOutHelpController::CreateHelpFrame(wxHtmlHelpData* data) {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    KeepOnScreen(frame);
    frame->SendSizeEvent(); // the help window, its toolbar and its splitter take the frame's size
    SizeNotebookPages(frame);
    // Closed by the user it only hides; it goes with the controller (or with the program's end,
    // which it does not hold up).
    frame->Bind(wxEVT_CLOSE_WINDOW, [frame](wxCloseEvent& event) {
        if (event.CanVeto()) {
            event.Veto();
            frame->Hide();
        } else {
            event.Skip();
        }
    });
    return frame;
}
