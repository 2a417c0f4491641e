// Save writes over a script file only as the editor loaded it: a file changed on disk since, or one
// whose bytes the editor's text cannot give back, is written only when the user says so; and a
// Save As that fails leaves no file behind.
#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/ChildFrame.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "support/FileSizeLimit.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

// What happens to the file between its load and the Save.
enum class Change { None, ByAnotherProgram, SavedInASecondWindow };

struct FileCase {
    const char* name;
    std::string bytes; // the file as the editor loads it
    Change change;
    const char* question; // a part of the question Save asks first; nullptr: no question
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class EditorFiles : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(StartApp());
        }
    }

    // File > Save in the window, as the user chooses it there.
    void Save(CLarkwheelSyntaxEditView* view, int command = Ids::kSave) {
        view->GetJobFrame()->Activate();
        view->Activate(true);
        ProcessEvents();
        Command(command);
    }

    // File > Save As chosen with the keys, as a user without a mouse chooses it: Alt+F opens the
    // File menu on its first entry (New), and four entries down is Save As (Open, Browse Larkwheel
    // Samples and Save are enabled while the script is modified).
    void SaveAsByTheKeys(CLarkwheelSyntaxEditView* view) {
        view->GetJobFrame()->Activate();
        view->Activate(true);
        view->GetEditCtrl()->SetFocus();
        ProcessEvents();
        PressKey('F', wxMOD_ALT);
        for (int entry = 0; entry < 4; ++entry) {
            PressKey(WXK_DOWN);
        }
        PressKey(WXK_RETURN);
    }
};

class EditorFileCases : public EditorFiles, public testing::WithParamInterface<FileCase> {};

TEST_P(EditorFileCases, SaveAsksBeforeWritingOverWhatItDidNotLoad) {
    const FileCase& c = GetParam();
    const std::string path = folder.Write("script.larkwheel", c.bytes);
    CLarkwheelSyntaxEditView* view = OpenScript(path);
    ASSERT_NE(view, nullptr);
    view->GetEditCtrl()->AppendText("\n$mine = 1");
    ProcessEvents();

    switch (c.change) {
    case Change::None:
        break;
    case Change::ByAnotherProgram:
        std::ofstream(path, std::ios::app) << "\n$theirs = 1";
        break;
    case Change::SavedInASecondWindow: {
        CLarkwheelSyntaxEditView* second = OpenScript(path); // a document of its own on the same file
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second->GetDocument(), view->GetDocument());
        second->GetEditCtrl()->AppendText("\n$second = 1");
        Save(second);
        ASSERT_TRUE(boxes.empty()) << Larkwheel::Helper::WideToUtf8(boxes.front().text);
        break;
    }
    }
    const std::string onDisk = TempFolder::Read(path);
    const std::string mine = Larkwheel::Helper::WideToUtf8(view->GetEditCtrl()->GetScriptText());

    if (c.question == nullptr) {
        Save(view);
        EXPECT_TRUE(boxes.empty()) << Larkwheel::Helper::WideToUtf8(boxes.front().text);
        EXPECT_EQ(TempFolder::Read(path), mine);
        EXPECT_FALSE(view->GetEditCtrl()->GetModify());
        return;
    }
    // No: the file stays as it is, byte for byte, and the window keeps its changes.
    answers.push_back(Platform::IDNO);
    Save(view);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(Utf8ToWide(c.question)), std::u16string::npos)
        << Larkwheel::Helper::WideToUtf8(boxes[0].text);
    EXPECT_NE(boxes[0].text.find(u"'script.larkwheel'"), std::u16string::npos);
    EXPECT_EQ(boxes[0].style & Platform::MB_TYPEMASK, Platform::MB_YESNO);
    EXPECT_EQ(TempFolder::Read(path), onDisk);
    EXPECT_TRUE(view->GetEditCtrl()->GetModify());

    // Yes: the window's text is written, and the next Save asks nothing.
    answers.push_back(Platform::IDYES);
    Save(view);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(TempFolder::Read(path), mine);
    EXPECT_FALSE(view->GetEditCtrl()->GetModify());
    view->GetEditCtrl()->AppendText("\n$again = 1");
    Save(view);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(TempFolder::Read(path), mine + "\n$again = 1");
}

INSTANTIATE_TEST_SUITE_P(
    Files, EditorFileCases,
    testing::Values(
        FileCase{"Unchanged", "$a = 1", Change::None, nullptr},
        FileCase{"ChangedByAnotherProgram", "$a = 1", Change::ByAnotherProgram, "changed on disk"},
        FileCase{"SavedInASecondWindow", "$a = 1", Change::SavedInASecondWindow, "changed on disk"},
        FileCase{"Latin1", "$a = \"caf\xE9\"", Change::None, "not UTF-8"},
        FileCase{"Nul", std::string("$a = 1\0$b = 2", 13), Change::None, "NUL byte"}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Save As onto the window's own file is a Save over it: a file changed on disk since the window
// loaded it is written over only when the user says so, whether the dialog gives the file's own
// name or another spelling of it. The script is edited and Save As chosen with real keys.
TEST_F(EditorFiles, SaveAsOntoItsOwnFileAsksAsSaveDoes) {
    const struct {
        const char* name;
        std::string chosen; // relative to the test's folder
    } cases[] = {{"its own name", "script.larkwheel"}, {"another spelling", "./sub/../script.larkwheel"}};
    fs::create_directories(folder / "sub");
    for (const auto& c : cases) {
        const std::string path = folder.Write("script.larkwheel", "$a = 1");
        CLarkwheelSyntaxEditView* view = OpenScript(path);
        ASSERT_NE(view, nullptr) << c.name;
        view->GetEditCtrl()->SetFocus();
        ProcessEvents();
        Type("$mine = 1\n");
        ASSERT_TRUE(WaitUntil([&] { return view->GetEditCtrl()->GetModify(); })) << c.name;
        const std::string mine = Larkwheel::Helper::WideToUtf8(view->GetEditCtrl()->GetScriptText());
        std::ofstream(path, std::ios::app) << "\n$theirs = 1";
        const std::string theirs = TempFolder::Read(path);

        // No: the file stays as the other program left it, and the window keeps its changes.
        boxes.clear();
        fileRequests.clear();
        chosenFiles.push_back(Utf8ToWide(folder / c.chosen));
        answers.push_back(Platform::IDNO);
        SaveAsByTheKeys(view);
        ASSERT_TRUE(WaitUntil([&] { return !fileRequests.empty() && !boxes.empty(); }))
            << c.name << ": " << fileRequests.size() << " dialogs, " << boxes.size() << " boxes";
        EXPECT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_NE(boxes[0].text.find(u"changed on disk"), std::u16string::npos)
            << c.name << ": " << Larkwheel::Helper::WideToUtf8(boxes[0].text);
        EXPECT_EQ(boxes[0].style & Platform::MB_TYPEMASK, Platform::MB_YESNO) << c.name;
        EXPECT_EQ(TempFolder::Read(path), theirs) << c.name;
        EXPECT_TRUE(view->GetEditCtrl()->GetModify()) << c.name;

        // Yes: the window's text is written.
        chosenFiles.push_back(Utf8ToWide(folder / c.chosen));
        answers.push_back(Platform::IDYES);
        SaveAsByTheKeys(view);
        ASSERT_TRUE(WaitUntil([&] { return fileRequests.size() == 2 && boxes.size() == 2; })) << c.name;
        EXPECT_TRUE(WaitUntil([&] { return TempFolder::Read(path) == mine; })) << c.name;
        EXPECT_FALSE(view->GetEditCtrl()->GetModify()) << c.name;
        view->GetFrame()->Close();
        ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().empty(); })) << c.name;
    }
}

TEST_F(EditorFiles, ASaveAsThatFailsHalfWayLeavesNoFileBehind) {
    CLarkwheelSyntaxEditView* view = NewScript(std::u16string(20000, u'x'));
    ASSERT_NE(view, nullptr);
    fs::create_directory(folder / "target");
    chosenFiles.push_back(Utf8ToWide(folder / "target/new.larkwheel"));
    {
        FileSizeLimit full(4096); // the device takes only the first 4 KiB of the new text
        Save(view, Ids::kSaveAs);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Platform::MessageBoxIcon::Error);
    EXPECT_TRUE(fs::is_empty(folder / "target")) << "neither the file nor a part of it stays";
    EXPECT_EQ(view->GetSyntaxDoc()->GetFilePath(), u"");
}

} // namespace
