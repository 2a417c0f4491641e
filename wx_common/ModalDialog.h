#pragma once

#include <wx/dialog.h>

// A dialog that is initialised and then run modally, as every dialog and sheet of the program
// is. OnInitDialog loads the dialog's data and may end it before it is shown (EndDialog); the
// buttons end it through EndDialog too. Initialize alone prepares a dialog without running it,
// for code that drives it directly.
class ModalDialog : public wxDialog {
public:
    ModalDialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE);

    // Initialises the dialog and runs it, unless the initialisation already ended it; answers the
    // result given to EndDialog (wxID_CANCEL when the user closes the window).
    int DoModal();
    // Initialises the dialog without running it; false when the initialisation ended it.
    bool Initialize();
    // Ends the dialog with the result: EndModal while it runs, otherwise only noted.
    void EndDialog(int result);
    bool HasEnded() const { return ended_; }
    int GetEndResult() const { return endResult_; }

protected:
    virtual bool OnInitDialog();

private:
    bool ended_ = false;
    int endResult_ = wxID_CANCEL;
};
