/*
 * Tests the program's dialogs against a started application. Before the start, the fixture writes
 * a small samples tree into the temporary home folder. The tests then drive the samples browser,
 * check each dialog's layout at its default and minimum size, and check the About box's picture
 * and version text. The two tree helpers walk one level of a wxTreeCtrl. OpenInEditor hands the
 * browser a loader that opens the text as a new script window, so a loaded sample shows up among
 * the application's script documents.
 */
#include "app/application/SchedulerUIApp.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/BrowseSamplesDlg.h"
#include "app/dialogs/OptionsSheet.h"
#include "app/dialogs/PictureCtrl.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/MainFrame.h"
#include "app/frame/WindowsDlg.h"
#include "app/settings/RegistrySettings.h"
#include "helpers/TextConversion.h"
#include "platform/Version.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "support/LayoutCheck.h"

#include <wx/checkbox.h>

namespace {

using Larkwheel::Helper::Utf8ToWide;

class Dialogs : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        samples = folder / "data/Larkwheel/Samples/LarkwheelFiles";
        folder.Write("data/Larkwheel/Samples/LarkwheelFiles/X.larkwheel", "$x = 1");
        // This sample starts with a UTF-8 byte-order mark, which the preview is expected to drop.
        folder.Write("data/Larkwheel/Samples/LarkwheelFiles/Y/Z.larkwheel", "\xEF\xBB\xBF$z = 26");
        // A file that is not a .larkwheel file, which the tree is expected to leave out.
        folder.Write("data/Larkwheel/Samples/LarkwheelFiles/notes.txt", "not a sample");
        ASSERT_TRUE(StartApp());
    }

    // The cookie carries the position from GetFirstChild to each GetNextChild, and the first id
    // that is not IsOk ends the walk, so only direct children are listed, in tree order.
    std::vector<std::string> ChildrenOf(wxTreeCtrl* tree, const wxTreeItemId& parent) {
        std::vector<std::string> names;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie)) {
            names.push_back(tree->GetItemText(item).ToStdString());
        }
        return names;
    }

    wxTreeItemId Find(wxTreeCtrl* tree, const wxTreeItemId& parent, const std::string& name) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie)) {
            if (tree->GetItemText(item) == name) {
                return item;
            }
        }
        // A default wxTreeItemId is not IsOk; that is what comes back when no child has the name.
        return {};
    }

    // The samples browser's Load as the application hands it in: a new script window.
    CBrowseSamplesDlg::LoadScript OpenInEditor() {
        return [this](const std::u16string& text) { App().OpenScriptText(text); };
    }

    std::string samples;
};

TEST_F(Dialogs, TheSamplesBrowserShowsFoldersFirstAndLoadsTheEditedText) {
    {
        CBrowseSamplesDlg browser(Frame(), OpenInEditor());
        wxTreeCtrl* tree = browser.GetSampleTree();
        wxTreeItemId root = tree->GetRootItem();
        EXPECT_EQ(tree->GetItemText(root), "Samples");
        // The folder Y comes before the file X.larkwheel, and notes.txt does not appear.
        EXPECT_EQ(ChildrenOf(tree, root), (std::vector<std::string>{"Y", "X.larkwheel"}));
        wxTreeItemId y = Find(tree, root, "Y");
        EXPECT_EQ(ChildrenOf(tree, y), (std::vector<std::string>{"Z.larkwheel"}));

        browser.ShowSample(Find(tree, root, "X.larkwheel"));
        EXPECT_EQ(browser.GetEditCtrl()->GetScriptText(), u"$x = 1");
        browser.ShowSample(y); // a folder leaves the preview as it was
        EXPECT_EQ(browser.GetEditCtrl()->GetScriptText(), u"$x = 1");
        browser.ShowSample(Find(tree, y, "Z.larkwheel"));
        EXPECT_EQ(browser.GetEditCtrl()->GetScriptText(), u"$z = 26"); // without its byte-order mark

        browser.GetEditCtrl()->AppendText(" + 1");
        browser.GetDontShowCheckBox()->SetValue(true);
        browser.LoadSample();
        ProcessEvents();
    } // the box's state is stored when the window goes
    std::vector<CLarkwheelSyntaxDoc*> documents = ScriptDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->GetFilePath(), u""); // untitled: the sample's file is not the script's
    EXPECT_EQ(documents[0]->GetTitle(), "Untitled1");
    auto* view = dynamic_cast<CLarkwheelSyntaxEditView*>(documents[0]->GetFirstView());
    EXPECT_EQ(view->GetEditCtrl()->GetScriptText(), u"$z = 26 + 1");
    EXPECT_TRUE(RegistrySettings::Instance().DontOpenBrowseLarkwheelSamplesOnStartup());

    // A second browser reads the stored setting back into its checkbox. Nothing has been previewed
    // in it yet, so its Load shows an information box instead of opening a script.
    CBrowseSamplesDlg again(Frame(), OpenInEditor());
    EXPECT_TRUE(again.GetDontShowCheckBox()->GetValue());
    again.LoadSample(); // nothing previewed yet
    EXPECT_EQ(boxes.back().text, u"No source to load.");
    EXPECT_EQ(boxes.back().icon, Platform::MessageBoxIcon::Information);
    EXPECT_EQ(ScriptDocuments().size(), 1u);
}

// Every dialog of the program at its default and minimum size shows its controls whole (set
// LARKWHEEL_SCREENSHOTS to a folder to keep a picture of each).
TEST_F(Dialogs, EveryDialogIsWholeAtItsDefaultAndMinimumSize) {
    // Polls WaitUntil until 300 ms of wall time have passed, so that pending layout events run
    // before each size is checked.
    auto settle = [this] {
        auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        WaitUntil([&] { return std::chrono::steady_clock::now() > settled; });
    };
    auto expectWhole = [&](wxTopLevelWindow& window, const std::string& name) {
        LayoutCheck::ExpectWholeAtDefaultAndMinimumSize(window, name, settle);
        window.Hide();
    };
    CAboutDlg about(Frame());
    expectWhole(about, "about");
    CBrowseSamplesDlg samples(Frame(), OpenInEditor());
    expectWhole(samples, "samples-browser");
    // Initialize must succeed before the sheet's layout is checked.
    COptionsSheet options(Frame(), UiDataContext::Instance(), {});
    ASSERT_TRUE(options.Initialize());
    expectWhole(options, "options");
    // A script is opened first so that the Windows dialog has a line in its list.
    NewScript(u"$a = 1");
    CWindowsDlg windows(Frame());
    expectWhole(windows, "windows");
}

TEST_F(Dialogs, TheAboutBoxShowsThePictureAndTheVersion) {
    CAboutDlg about(Frame());
    std::string version =
        std::to_string(Platform::kVersionMajor) + "." + std::to_string(Platform::kVersionMinor) + "." +
        std::to_string(Platform::kVersionBuild) + "." + std::to_string(Platform::kVersionRevision);
    // An rfind from position 0 that returns 0 means AboutText begins with the prefix. The raw text
    // ends its first line with "\r\n", while the dialog's shown text is expected to use "\n".
    EXPECT_EQ(
        Larkwheel::Helper::WideToUtf8(CAboutDlg::AboutText()).rfind("Larkwheel v" + version + "\r\n", 0), 0u);
    // Both the picture's own size and its control's size must be 495 by 297.
    EXPECT_EQ(about.GetPicture()->GetPictureSize(), wxSize(495, 297));
    EXPECT_EQ(about.GetPicture()->GetSize(), wxSize(495, 297));
    EXPECT_EQ(about.GetClientSize().x, 495); // laid out around the picture
    EXPECT_TRUE(about.GetText().StartsWith("Larkwheel v" + version + "\n"));
}

} // namespace
