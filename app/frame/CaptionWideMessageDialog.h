#pragma once

#include <wx/generic/msgdlgg.h>

#include <functional>

// A message box at least as wide as its caption needs in the title bar. GTK's own message dialog
// is as wide as its text, so a short text leaves the window manager a title bar too narrow for the
// caption ("Lar...eel"), and it cannot be sized before it shows; this one is made by wxWidgets and
// lays out its text, icon and buttons in a row at least that wide.
//
// A box that is not `closable` (a question without Cancel: Yes and No, Abort, Retry and Ignore)
// is answered by its buttons alone: Escape does nothing and it has no close button. wx would
// otherwise take Escape for the affirmative button of a box without Cancel, and Yes is the answer
// that acts.
class CaptionWideMessageDialog : public wxGenericMessageDialog {
public:
    CaptionWideMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                             bool closable);

    // The width the dialog's outer frame needs for `caption` in the title bar: the caption in the
    // bold system font (title fonts are the system's, often bold) and room for the title bar's
    // icon and buttons, each about as wide as the font is high.
    static int WidthForCaption(wxWindow* window, const wxString& caption);

    // Lays the box out and shows it without making it modal: the caller takes its buttons' events.
    // `place` may move the laid-out box before it shows.
    void ShowModeless(const std::function<void(wxWindow*)>& place = {});

protected:
    // Called as the dialog lays out its parts: a row as wide as the caption needs, and the ways
    // out of a box that only its buttons answer taken away.
    void AddMessageDialogDetails(wxSizer* sizer) override;

private:
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    const bool closable_;
};
