#pragma once

class CBasePropertyPage;

// What a page asks of the sheet it is in: every sheet and wizard implements it (CBasePropertySheet),
// and the pages reach their sheet through it alone, so that no page depends on a sheet's class.
class PropertySheetHost {
public:
    // The wizard buttons a page asks for, added together.
    enum WizardButtons { kBack = 1, kNext = 2, kFinish = 4 };

    // The page became the active one: the sheet shows its header texts.
    virtual void OnPageActivated(CBasePropertyPage* page) = 0;
    // A page's modified mark changed: Apply is enabled while any page is modified.
    virtual void UpdateApplyButton() = 0;
    // Shows the page (building its window first when it has none) and activates it.
    virtual void SetActivePage(CBasePropertyPage* page) = 0;
    // Ends the sheet with the result, also before it runs (a page whose data cannot be loaded).
    virtual void EndSheet(int result) = 0;

    // A wizard's pages enable its buttons and rebuild the path of pages that follows them.
    virtual void SetWizardButtons(int buttons) = 0;
    virtual int GetPageCount() const = 0;
    virtual void AddPage(CBasePropertyPage* page) = 0;
    // Takes the page at the index out of the sheet and destroys its window.
    virtual void RemovePage(int index) = 0;

protected:
    ~PropertySheetHost() = default;
};
