// The bases of the property sheets and wizards: header band, OK/Apply flow, wizard steps.
#include "data/SchedulerException.h"
#include "scheduler_ui/fixtures/GuiSession.h"
#include "scheduler_ui/fixtures/MessageBoxRecorder.h"
#include "scheduler_ui/properties/BasePropertySheet.h"
#include "scheduler_ui/properties/SheetHeader.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A page that answers as told and notes that it was asked.
class TestPage : public CBasePropertyPage {
public:
    // The caption is the name, and title and subtitle are derived from it for the header checks;
    // asked is the sheet's list of pages whose ApplyPage ran, held by reference, so the page must
    // not outlive that list.
    TestPage(const wxString& name, std::vector<wxString>& asked)
        : CBasePropertyPage(name, name + " title", name + " subtitle"), asked_(asked) {}

    // What ApplyPage answers; false stops the OK or Apply flow at this page.
    bool accepts = true;
    int buttons = 0; // wizard buttons asked for on activation
    // Counts OnInitDialog calls, one per building of the page's window.
    int initialisations = 0;

    bool ApplyPage() override {
        asked_.push_back(GetCaption());
        return accepts;
    }
    bool OnSetActive() override {
        // Sets wizard buttons only when the page is in a sheet and buttons is not zero, then lets
        // the base page finish activation.
        if (GetSheet() != nullptr && buttons != 0) {
            GetSheet()->SetWizardButtons(buttons);
        }
        return CBasePropertyPage::OnSetActive();
    }

protected:
    // The page's window holds only a label with its caption.
    void CreateControls(wxPanel* window) override {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(window, wxID_ANY, GetCaption()));
        window->SetSizer(sizer);
    }
    bool OnInitDialog() override {
        ++initialisations;
        return true;
    }

private:
    std::vector<wxString>& asked_;
};

class TestSheet : public CBasePropertySheet {
public:
    explicit TestSheet(Look look) : CBasePropertySheet("Test Sheet", nullptr, look) {}
    // Destroys the pages in this destructor, before the base sheet's destructor runs.
    ~TestSheet() override { pages.clear(); }

    // The sheet owns the page through pages, and AddPage gets a plain pointer to it.
    TestPage& Add(const wxString& name) {
        pages.push_back(std::make_unique<TestPage>(name, asked));
        AddPage(pages.back().get());
        return *pages.back();
    }

    std::vector<wxString> asked;
    std::vector<std::u16string> failures;
    int applied = 0;
    // Makes OnApplied throw a Scheduler::Exception, to drive the failure path.
    bool appliedThrows = false;
    std::vector<std::unique_ptr<TestPage>> pages;

protected:
    void OnApplied() override {
        ++applied;
        if (appliedThrows) {
            throw Scheduler::Exception(u"The service said no.");
        }
    }
    // Records each message the sheet passes after a failed apply.
    void OnApplyFailed(const std::u16string& message) override { failures.push_back(message); }
};

class PropertySheetTest : public GuiTest {};

TEST_F(PropertySheetTest, OkEndsTheSheetAndApplyLeavesItOpenWithApplyDisabled) {
    TestSheet sheet(CBasePropertySheet::Look::List);
    TestPage& first = sheet.Add("First");
    sheet.Add("Second");
    ASSERT_TRUE(sheet.Initialize());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.GetHeader().GetTitle(), "First title");
    EXPECT_EQ(sheet.GetHeader().GetSubtitle(), "First subtitle");
    wxWindow* apply = sheet.FindWindow(CBasePropertySheet::kIdApply);
    ASSERT_NE(apply, nullptr);
    // Apply starts disabled and is enabled only by a change on a page.
    EXPECT_FALSE(apply->IsEnabled());

    first.OnControlChanged();
    EXPECT_TRUE(apply->IsEnabled());
    // Apply asks every page in order, even Second, which was never shown; it then calls OnApplied
    // once, clears the modified mark and disables Apply again.
    sheet.PressApply();
    EXPECT_FALSE(sheet.HasEnded());
    EXPECT_FALSE(apply->IsEnabled());
    EXPECT_FALSE(first.IsModified());
    EXPECT_EQ(sheet.applied, 1);

    sheet.PressOk();
    EXPECT_TRUE(sheet.HasEnded());
    EXPECT_EQ(sheet.GetEndResult(), wxID_OK);
    EXPECT_EQ(sheet.applied, 2);
    // OK runs the same flow a second time, so each page is asked twice, in order.
    EXPECT_EQ(sheet.asked, (std::vector<wxString>{"First", "Second", "First", "Second"}));
}

TEST_F(PropertySheetTest, APageThatRefusesStopsTheFlowQuietly) {
    MessageBoxRecorder boxes;
    TestSheet sheet(CBasePropertySheet::Look::List);
    sheet.Add("First");
    sheet.Add("Second").accepts = false;
    sheet.Add("Third");
    ASSERT_TRUE(sheet.Initialize());
    // Second refuses: Third is not asked, OnApplied is not called, nothing counts as a failure and
    // no box is shown.
    sheet.PressOk();
    EXPECT_EQ(sheet.asked, (std::vector<wxString>{"First", "Second"}));
    EXPECT_EQ(sheet.applied, 0);
    EXPECT_TRUE(sheet.failures.empty());
    EXPECT_FALSE(sheet.HasEnded());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PropertySheetTest, AFailedSaveIsReportedOnceAndKeepsTheModifiedMarks) {
    MessageBoxRecorder boxes;
    TestSheet sheet(CBasePropertySheet::Look::List);
    TestPage& page = sheet.Add("Only");
    sheet.appliedThrows = true;
    ASSERT_TRUE(sheet.Initialize());
    page.OnControlChanged();
    // The exception from OnApplied goes once to OnApplyFailed and once to an error box with the
    // caption "Larkwheel"; the page stays modified and Apply stays enabled.
    sheet.PressOk();
    EXPECT_FALSE(sheet.HasEnded());
    EXPECT_EQ(sheet.failures, std::vector<std::u16string>{u"The service said no."});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, u"Larkwheel");
    EXPECT_EQ(boxes.boxes[0].text, u"The service said no.");
    EXPECT_EQ(boxes.boxes[0].icon, Platform::MessageBoxIcon::Error);
    EXPECT_TRUE(page.IsModified());
    EXPECT_TRUE(sheet.FindWindow(CBasePropertySheet::kIdApply)->IsEnabled());
}

TEST_F(PropertySheetTest, NavigationBuildsEachPageOnceAndShowsItsHeader) {
    TestSheet sheet(CBasePropertySheet::Look::List);
    TestPage& first = sheet.Add("First");
    TestPage& second = sheet.Add("Second");
    ASSERT_TRUE(sheet.Initialize());
    EXPECT_EQ(second.GetWindow(), nullptr) << "a page is built when it is first shown";
    // Three switches build each page once, First at Initialize and Second at its first show; a
    // hidden page keeps its window and reuses it.
    sheet.SetActivePage(1);
    sheet.SetActivePage(0);
    sheet.SetActivePage(1);
    EXPECT_EQ(first.initialisations, 1);
    EXPECT_EQ(second.initialisations, 1);
    EXPECT_TRUE(second.GetWindow()->IsShown());
    EXPECT_FALSE(first.GetWindow()->IsShown());
    EXPECT_EQ(sheet.GetHeader().GetTitle(), "Second title");
}

TEST_F(PropertySheetTest, WizardStepsFollowThePagesButtonsAndFinishEndsIt) {
    TestSheet sheet(CBasePropertySheet::Look::Wizard);
    TestPage& first = sheet.Add("First");
    first.buttons = CBasePropertySheet::kNext;
    TestPage& last = sheet.Add("Last");
    last.buttons = CBasePropertySheet::kBack | CBasePropertySheet::kFinish;
    ASSERT_TRUE(sheet.Initialize());
    // The first page asks only for Next, so Back is disabled and a Finish press is ignored.
    EXPECT_FALSE(sheet.FindWindow(wxID_BACKWARD)->IsEnabled());
    sheet.PressFinish();
    EXPECT_FALSE(sheet.HasEnded()) << "Finish is not offered on the first page";
    sheet.PressNext();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_TRUE(sheet.FindWindow(CBasePropertySheet::kIdWizardFinish)->IsEnabled());

    // A page taken out of the wizard loses its window and is built afresh when it comes back.
    sheet.PressBack();
    // RemovePage destroys the page's window; after AddPage and Next the page is built and
    // initialised a second time.
    sheet.RemovePage(1);
    EXPECT_EQ(last.GetWindow(), nullptr);
    sheet.AddPage(&last);
    sheet.PressNext();
    EXPECT_EQ(last.initialisations, 2);
    sheet.PressFinish();
    // Finish ends the wizard with kIdWizardFinish as its end result, not wxID_OK.
    EXPECT_EQ(sheet.GetEndResult(), CBasePropertySheet::kIdWizardFinish);
}

TEST(SheetHeaderTest, FontsGrowAwayFromZero) {
    // The amount grows the height away from zero and keeps its sign: -11 with 3 gives -14, and 11
    // with 2 gives 13.
    EXPECT_EQ(SheetHeader::GrownFontHeight(-11, 3), -14);
    EXPECT_EQ(SheetHeader::GrownFontHeight(-11, 2), -13);
    EXPECT_EQ(SheetHeader::GrownFontHeight(11, 3), 14);
    EXPECT_EQ(SheetHeader::GrownFontHeight(11, 2), 13);
}

TEST(SheetHeaderTest, OddBandSplitsAtTheTruncatedHalf) {
    // For a 400 by 61 band, 61/2 truncates to 30; the title ends at 25, the subtitle runs from 31
    // to the last row 60, and 10 pixel margins on each side leave a width of 380.
    wxRect band(0, 0, 400, 61);
    wxRect title = SheetHeader::TitleRect(band);
    wxRect subtitle = SheetHeader::SubtitleRect(band);
    EXPECT_EQ(title, wxRect(10, 6, 380, 19));     // 6 to 25
    EXPECT_EQ(subtitle, wxRect(10, 31, 380, 29)); // 31 to 60
}

} // namespace
