#include "app/frame/CaptionWideMessageDialog.h"

#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {
// The window icon, minimise, maximise and close, and the space around them.
constexpr int kTitleBarButtons = 5;
} // namespace

CaptionWideMessageDialog::CaptionWideMessageDialog(wxWindow* parent, const wxString& message,
                                                   const wxString& caption, long style, bool closable)
    : wxGenericMessageDialog(parent, message, caption, style), closable_(closable) {
    Bind(wxEVT_CLOSE_WINDOW, &CaptionWideMessageDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CaptionWideMessageDialog::OnCharHook, this);
}

int CaptionWideMessageDialog::WidthForCaption(wxWindow* window, const wxString& caption) {
    wxClientDC dc(window);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    const wxSize text = dc.GetTextExtent(caption);
    return text.x + kTitleBarButtons * text.y;
}

void CaptionWideMessageDialog::AddMessageDialogDetails(wxSizer* sizer) {
    // The frame's borders are outside the client area: what the title bar lacks of the caption's
    // width is laid out inside it as an empty row.
    const int borders = GetSize().x - GetClientSize().x;
    sizer->Add(WidthForCaption(this, GetTitle()) - std::max(borders, 0), 0);
    if (!closable_) {
        SetEscapeId(wxID_NONE);
        EnableCloseButton(false);
    }
}

// The window manager's close (its button, Alt+F4) of a box only its buttons answer is refused.
void CaptionWideMessageDialog::OnClose(wxCloseEvent& event) {
    if (!closable_ && event.CanVeto()) {
        event.Veto();
        return;
    }
    event.Skip();
}

// Escape in a box only its buttons answer reaches neither the dialog's own Escape handling nor a
// button: it does nothing.
void CaptionWideMessageDialog::OnCharHook(wxKeyEvent& event) {
    if (!closable_ && event.GetKeyCode() == WXK_ESCAPE) {
        return;
    }
    event.Skip();
}

void CaptionWideMessageDialog::ShowModeless(const std::function<void(wxWindow*)>& place) {
    DoCreateMsgdialog(); // what ShowModal does first
    if (place) {
        place(this);
    }
    Show();
}
