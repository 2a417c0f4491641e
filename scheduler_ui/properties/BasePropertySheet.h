#pragma once

#include "scheduler_ui/properties/BasePropertyPage.h"
#include "scheduler_ui/properties/PropertySheetHost.h"
#include "wx_common/ModalDialog.h"

#include <string>
#include <vector>

class SheetHeader;
class wxBoxSizer;
class wxButton;
class wxListBox;

// The base of every property sheet and wizard: a header band with the active page's title and
// subtitle, the pages, and one OK/Apply flow (every page checks and stores its values, then the
// sheet saves and reports success or failure through two hooks; a Scheduler::Exception is shown in
// a message box and leaves the sheet open).
//
// A sheet in the list look shows its pages' captions in a navigation list at the left and has OK,
// Cancel and Apply; a wizard shows one page at a time with Back, Next, Finish and Cancel, which the
// active page enables (SetWizardButtons). Sheets are modal: DoModal initialises the sheet and runs
// it (ModalDialog); the result is wxID_OK, wxID_CANCEL or kIdWizardFinish. Its pages see it only
// as their PropertySheetHost.
class CBasePropertySheet : public ModalDialog, public PropertySheetHost {
public:
    enum class Look { List, Wizard };
    static constexpr int kIdWizardFinish = 12325;
    static constexpr int kIdApply = 12321;

    CBasePropertySheet(const wxString& caption, wxWindow* parent, Look look);

    void AddPage(CBasePropertyPage* page) override;
    // Takes the page at the index out of the sheet and destroys its window.
    void RemovePage(int index) override;
    int GetPageCount() const override { return static_cast<int>(pages_.size()); }
    CBasePropertyPage* GetPage(int index) const { return pages_.at(index); }
    int GetActiveIndex() const { return activeIndex_; }
    CBasePropertyPage* GetActivePage() const;
    // Shows the page (building its window first when it has none) and activates it.
    void SetActivePage(int index);
    void SetActivePage(CBasePropertyPage* page) override;
    void EndSheet(int result) override { EndDialog(result); }

    void SetHeaderHeight(int height);
    void SetWizardButtons(int buttons) override;
    int GetWizardButtons() const { return wizardButtons_; }

    // The buttons' actions, also for keyboard and tests.
    void PressOk();
    void PressApply();
    void PressNext();
    void PressBack();
    void PressFinish();

    // The page's part of activation: the header shows the page's texts.
    void OnPageActivated(CBasePropertyPage* page) override;
    void UpdateApplyButton() override;

    const SheetHeader& GetHeader() const { return *header_; }

protected:
    // Activates the first page; derived sheets load their data first and may end the sheet.
    bool OnInitDialog() override;
    // Asks every page in order to apply itself; false at the first that refuses.
    virtual bool CheckAllPages();
    virtual void OnApplyFailed(const std::u16string& message);
    virtual void OnApplied();

private:
    void BuildLayout(Look look);
    void AddButtons(wxBoxSizer* sizer, Look look);
    void RunApply(bool closeAfterwards);
    void ShowOnlyActivePage();
    void OnNavigate();
    void RefreshNavigationList();

    Look look_;
    // Not owned: the derived sheet owns its pages, which go (with their windows) before the sheet.
    std::vector<CBasePropertyPage*> pages_;
    int activeIndex_ = -1;
    int wizardButtons_ = 0;

    SheetHeader* header_ = nullptr;
    wxListBox* navigation_ = nullptr;
    wxWindow* pageArea_ = nullptr;
    wxButton* applyButton_ = nullptr;
    wxButton* backButton_ = nullptr;
    wxButton* nextButton_ = nullptr;
    wxButton* finishButton_ = nullptr;
};
