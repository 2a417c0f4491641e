#pragma once

#include <wx/dialog.h>

#include <string>

class CPictureCtrl;
class wxStaticBitmap;
class wxTextCtrl;
class wxButton;

// The About box ("About Larkwheel"): the product picture with, below it, the application's icon
// and the version text, and a Close button; the dialog is laid out around the picture.
class CAboutDlg : public wxDialog {
public:
    static constexpr int kPictureId = 1120;
    static constexpr int kTextId = 1121;
    static constexpr int kIconId = 1122;

    explicit CAboutDlg(wxWindow* parent);

    // "Larkwheel v" and the program's version, a line break and the legal notice.
    static std::u16string AboutText();
    wxString GetText() const;
    CPictureCtrl* GetPicture() const { return picture_; }

private:
    void LayoutAroundPicture();

    CPictureCtrl* picture_;
    wxStaticBitmap* icon_;
    wxTextCtrl* text_;
    wxButton* close_;
};
