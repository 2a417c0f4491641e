#pragma once

#include <wx/panel.h>
#include <wx/string.h>

class PropertySheetHost;

// A page of a property sheet or wizard. The page object lives as long as whoever owns it (its
// sheet, or a page that owns the pages after it); its window exists only while the page is in a
// sheet and has been shown once: it is made when the page is first activated and destroyed when
// the page leaves the sheet, so a page added again is built and initialised again.
class CBasePropertyPage {
public:
    CBasePropertyPage(const wxString& caption, const wxString& headerTitle, const wxString& headerSubtitle);
    virtual ~CBasePropertyPage();
    CBasePropertyPage(const CBasePropertyPage&) = delete;
    CBasePropertyPage& operator=(const CBasePropertyPage&) = delete;

    // Checks the page and stores its values into the sheet's data; false refuses the OK or Apply
    // (the page has then told the user why). Default: true.
    virtual bool ApplyPage();
    // The page became the active one: the default tells the sheet (header texts); wizard pages
    // first ask for their buttons (PropertySheetHost::SetWizardButtons).
    virtual bool OnSetActive();
    // Wizard steps: 0 goes on to the next (previous) page of the sheet's list, -1 stays.
    virtual int OnWizardNext();
    virtual int OnWizardBack();
    // Finish: true accepts and ends the wizard with kIdWizardFinish.
    virtual bool OnWizardFinish();

    const wxString& GetCaption() const { return caption_; }
    const wxString& GetHeaderTitle() const { return headerTitle_; }
    const wxString& GetHeaderSubtitle() const { return headerSubtitle_; }

    // The page's window; null while it has none.
    wxPanel* GetWindow() const { return window_; }
    // The sheet the page is in; null while it is in none.
    PropertySheetHost* GetSheet() const { return sheet_; }

    // The modified mark enables the sheet's Apply button.
    void SetModified(bool modified);
    bool IsModified() const { return modified_; }
    // Bound to the notifications of the controls whose change the page can apply.
    void OnControlChanged() { SetModified(true); }

protected:
    // Builds the page's controls on its new window.
    virtual void CreateControls(wxPanel* window) = 0;
    // Loads the page's values into its controls, right after CreateControls. Default: true.
    virtual bool OnInitDialog();

private:
    // The sheet adds and removes its pages and builds and destroys their windows.
    friend class CBasePropertySheet;
    void AttachTo(PropertySheetHost* sheet) { sheet_ = sheet; }
    void CreateWindow(wxWindow* parent);
    void DestroyWindow();

    wxString caption_;
    wxString headerTitle_;
    wxString headerSubtitle_;
    wxPanel* window_ = nullptr;
    PropertySheetHost* sheet_ = nullptr;
    bool modified_ = false;
};
