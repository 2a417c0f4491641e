// A document's script runs once at a time: while it runs, Run is disabled in every window of the
// document, also in a window of the same file opened again after all of its windows were closed,
// and a start by its key is refused with a word. Driven with real keys and clicks (X test events).
#include "app/application/SchedulerUIApp.h"
#include "app/editor/ScriptRunner.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"

#include <wx/aui/auibook.h>
#include <wx/thread.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>

namespace {

using namespace Platform;

// The script's own box waits until the test lets it go; the program's boxes are recorded and take
// their default, as the fixture's do.
class ScriptRunsOnce : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(StartApp());
        SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
            if (!wxThread::IsMain()) {
                std::unique_lock<std::mutex> lock(scriptBoxLock_);
                ++scriptBoxes_;
                released_.wait(lock, [this] { return boxesReleased_; });
                return request.UnattendedAnswer();
            }
            boxes.push_back({request.Caption(), request.text, request.Icon(), request.style});
            return request.DefaultAnswer();
        });
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ReleaseScriptBoxes();
            EXPECT_TRUE(WaitUntil([] { return ScriptRunner::RunningWorkers() == 0; }));
        }
        AppFixture::TearDown();
    }

    int ScriptBoxes() {
        std::lock_guard<std::mutex> lock(scriptBoxLock_);
        return scriptBoxes_;
    }
    void ReleaseScriptBoxes() {
        std::lock_guard<std::mutex> lock(scriptBoxLock_);
        boxesReleased_ = true;
        released_.notify_all();
    }

    // F5 in the window, after a click on its tab and into its text, as the user starts a run.
    void PressRunIn(CLarkwheelSyntaxEditView* view) {
        ASSERT_TRUE(ClickTabOf(view->GetFrame()));
        ASSERT_TRUE(WaitUntil([&] { return Frame()->GetActiveChild() == view->GetFrame(); }));
        CLarkwheelSyntaxEditCtrl* editor = view->GetEditCtrl();
        if (wxWindow::FindFocus() != editor) {
            const wxSize size = editor->GetClientSize();
            ClickAt(editor->ClientToScreen(wxPoint(size.x - 40, size.y / 2)));
            ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == editor; }));
        }
        PressKey(WXK_F5);
    }

    // The close button that the active tab carries at its right, clicked.
    void ClickCloseButtonOf(wxView* view) {
        ASSERT_TRUE(ClickTabOf(view->GetFrame()));
        ASSERT_TRUE(WaitUntil([&] { return Frame()->GetActiveChild() == view->GetFrame(); }));
        const wxRect tab = TabOf(view->GetFrame());
        ClickAt(wxPoint(tab.GetRight() - 9, tab.GetTop() + tab.GetHeight() / 2));
    }

    size_t Refusals() const {
        return std::count_if(boxes.begin(), boxes.end(), [](const ShownBox& box) {
            return box.text == u"Another script is already running.";
        });
    }

private:
    std::mutex scriptBoxLock_;
    std::condition_variable released_;
    bool boxesReleased_ = false;
    int scriptBoxes_ = 0;
};

TEST_F(ScriptRunsOnce, RunIsRefusedInEveryWindowOfTheDocumentAndAfterItWasOpenedAgain) {
    const std::string path = folder.Write(
        "ask.larkwheel", "$answer = MessageBox.ShowQuestion(\"Go on?\", \"Script question\", 2)\r\n");
    CLarkwheelSyntaxEditView* first = OpenScript(path);
    ASSERT_NE(first, nullptr);
    CLarkwheelSyntaxDoc* document = first->GetSyntaxDoc();
    PressRunIn(first);
    ASSERT_TRUE(WaitUntil([&] { return ScriptBoxes() == 1; })) << "the script did not start";
    EXPECT_FALSE(IsEnabled(Ids::kRunJob));

    // A second window on the document: Window > New Window, by its keys.
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(Ids::kNewWindow); }));
    PressKey('W', wxMOD_ALT);
    PressKey('N');
    ASSERT_TRUE(WaitUntil([&] { return document->GetViewsVector().size() == 2; }));
    auto* second = dynamic_cast<CLarkwheelSyntaxEditView*>(document->GetViewsVector().back());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ActiveEditView() == second; }));
    EXPECT_FALSE(IsEnabled(Ids::kRunJob)) << "Run is enabled in the document's second window";
    PressRunIn(second);
    EXPECT_TRUE(WaitUntil([&] { return Refusals() == 1; })) << "a second start was not refused";
    EXPECT_EQ(ScriptBoxes(), 1) << "the document ran twice";

    // Every window of the file closed while its run waits on the box, and the file opened again.
    ClickCloseButtonOf(second);
    ASSERT_TRUE(WaitUntil([&] { return document->GetViewsVector().size() == 1; }));
    ClickCloseButtonOf(first);
    ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().empty(); })) << "the file's window did not close";
    CLarkwheelSyntaxEditView* reopened = OpenScript(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ActiveEditView() == reopened; }));
    EXPECT_FALSE(IsEnabled(Ids::kRunJob)) << "Run is enabled in the file opened again";
    PressRunIn(reopened);
    EXPECT_TRUE(WaitUntil([&] { return Refusals() == 2; }))
        << "a start in the file opened again was not refused";
    EXPECT_EQ(ScriptBoxes(), 1) << "the file ran twice";

    // Once the run ends, the file runs again.
    ReleaseScriptBoxes();
    EXPECT_TRUE(WaitUntil([&] { return IsEnabled(Ids::kRunJob); })) << "Run stays disabled after the run";
}

// The other names a running script's file can be opened by. A save replaces the file by a new one
// under its name, so the register must look at the files as they are when it checks.
struct OtherName {
    const char* name;
    bool saveFirst; // the running document is saved (a character typed, Ctrl+S) before the open
    void (*make)(const std::string& file, const std::string& other);
};

const OtherName kOtherNames[] = {
    {"SymbolicLink", false,
     [](const std::string& file, const std::string& other) { std::filesystem::create_symlink(file, other); }},
    {"HardLink", false,
     [](const std::string& file, const std::string& other) {
         std::filesystem::create_hard_link(file, other);
     }},
    {"SymbolicLinkAfterASave", true,
     [](const std::string& file, const std::string& other) { std::filesystem::create_symlink(file, other); }},
};

void PrintTo(const OtherName& row, std::ostream* out) {
    *out << row.name;
}

class ScriptRunsOnceByAnyName : public ScriptRunsOnce, public testing::WithParamInterface<OtherName> {};

uint64_t InodeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_ino) : 0;
}

TEST_P(ScriptRunsOnceByAnyName, TheFileOpenedByAnotherNameDoesNotRunBesideIt) {
    const OtherName& row = GetParam();
    const std::string path = folder.Write(
        "ask.larkwheel", "$answer = MessageBox.ShowQuestion(\"Go on?\", \"Script question\", 2)\r\n");
    const std::string other = folder / "other-name.larkwheel";
    row.make(path, other);
    CLarkwheelSyntaxEditView* running = OpenScript(path);
    ASSERT_NE(running, nullptr);
    PressRunIn(running);
    ASSERT_TRUE(WaitUntil([&] { return ScriptBoxes() == 1; })) << "the script did not start";
    if (row.saveFirst) {
        const uint64_t before = InodeOf(path);
        Type("x");
        PressKey('S', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return !running->GetSyntaxDoc()->IsModified(); }))
            << "the save did not end";
        ASSERT_NE(InodeOf(path), before) << "the save wrote the file in place; the row shows nothing";
    }

    CLarkwheelSyntaxEditView* second = OpenScript(other);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetSyntaxDoc(), running->GetSyntaxDoc());
    ASSERT_TRUE(WaitUntil([&] { return ActiveEditView() == second; }));
    EXPECT_FALSE(IsEnabled(Ids::kRunJob)) << "Run is enabled in the file opened as " << row.name;
    PressRunIn(second);
    EXPECT_TRUE(WaitUntil([&] { return Refusals() == 1; }))
        << "the start by " << row.name << " was not refused";
    EXPECT_EQ(ScriptBoxes(), 1) << "the file ran twice";

    ReleaseScriptBoxes();
    EXPECT_TRUE(WaitUntil([&] { return IsEnabled(Ids::kRunJob); })) << "Run stays disabled after the run";
}

INSTANTIATE_TEST_SUITE_P(Names, ScriptRunsOnceByAnyName, testing::ValuesIn(kOtherNames),
                         [](const testing::TestParamInfo<OtherName>& info) { return info.param.name; });

} // namespace
