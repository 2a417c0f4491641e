#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "platform/settings/UserSettings.h"
#include "support/ServiceProcess.h"
#include "support/TimeFactor.h"

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <chrono>
#include <iostream>

namespace {

using Larkwheel::Helper::Utf8ToWide;

const std::u16string kNoService = u"ScheduledJobs service is not responding.";

class Startup : public AppFixture {};

TEST_F(Startup, AnEmptyCommandLineShowsTheFrameAndNoScript) {
    ASSERT_TRUE(StartApp());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
    // The view opened last is the active window; the title follows it when the program is idle.
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "Jobs - Larkwheel"; })) << Frame()->GetTitle();
    EXPECT_TRUE(ScriptDocuments().empty());
    // The scheduler's two views as tabs, and its two panes.
    wxAuiNotebook* tabs = Frame()->GetClientWindow();
    ASSERT_EQ(tabs->GetPageCount(), 2u);
    EXPECT_EQ(tabs->GetPageText(0), "Scheduled Jobs");
    EXPECT_EQ(tabs->GetPageText(1), "Jobs");
    EXPECT_TRUE(IsChecked(Ids::kViewJobGroups));
    EXPECT_TRUE(IsChecked(Ids::kViewLogs));
    for (int command : {Ids::kNewLarkwheelFile, Ids::kNewJob, Ids::kNewJobGroup, Ids::kRefresh}) {
        EXPECT_TRUE(IsEnabled(command)) << command;
    }
    for (int command : {Ids::kSave, Ids::kRunJob, Ids::kMakeExe, Ids::kRedoMenu, Ids::kSelectAllMenu}) {
        EXPECT_FALSE(IsEnabled(command)) << command; // nothing serves them without a script
    }
    for (int command : {Ids::kDelete, Ids::kProperties, Ids::kEditJobSyntax}) {
        EXPECT_FALSE(IsEnabled(command)) << command; // nothing is selected in the "Job Groups" pane
    }

    Frame()->SetSize(300, 200);
    ProcessEvents();
    EXPECT_GE(Frame()->GetSize().x, CMainFrame::kMinimumWidth);
    EXPECT_GE(Frame()->GetSize().y, CMainFrame::kMinimumHeight);
}

TEST_F(Startup, AScriptNamedOnTheCommandLineOpensAndIsRemembered) {
    std::string script = folder.Write("scripts/report.larkwheel", "$a = 1\r\n");
    ASSERT_TRUE(StartApp({script}));
    std::vector<CLarkwheelSyntaxDoc*> documents = ScriptDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->GetFilePath(), Utf8ToWide(script));
    EXPECT_EQ(documents[0]->GetTitle(), "report.larkwheel");
    ASSERT_NE(ActiveEditView(), nullptr);
    EXPECT_EQ(ActiveEditView()->GetEditCtrl()->GetScriptText(), u"$a = 1\r\n");
    wxMenuItem* entry = Frame()->GetMenuBar()->FindItem(Ids::kRecentFileFirst);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemLabelText(), "1 " + script);

    ExitApp();
    std::optional<Platform::SettingValue> saved =
        Platform::UserSettings().Read("Software\\Larkwheel\\Larkwheel\\Recent File List", "File1");
    EXPECT_EQ(saved, Platform::SettingValue::Text(script));
}

TEST_F(Startup, AChannelThatCannotBeMadeEndsStartUpWithOneBox) {
    std::string log = folder / "boxes.log";
    setenv("LARKWHEEL_MSGBOX_LOG", log.c_str(), 1);
    setenv("LARKWHEEL_SCHEDULER_INSTANCE", std::string(300, 'x').c_str(), 1); // too long for a name
    EXPECT_FALSE(StartApp());
    unsetenv("LARKWHEEL_MSGBOX_LOG");
    EXPECT_EQ(Frame(), nullptr);
    std::string boxes = TempFolder::Read(log);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1) << boxes;
    EXPECT_EQ(boxes.rfind("Error\terror\t", 0), 0u) << boxes; // no owner, no caption: the system's
}

// Without a scheduler service the program still starts (scripts can be edited), tells the user
// once, in a box of the program that says which program to start, that the service does not answer,
// and says so where "Ready" stood. Closing it then is quick: no background thread waits out an
// exchange that nobody takes.
TEST_F(Startup, WithoutAServiceTheUserIsToldAndClosingIsQuick) {
    setenv("LARKWHEEL_SCHEDULER_INSTANCE", ServiceProcess::UniqueInstance().c_str(), 1); // no service
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes.size(), 1u);
    // The program's box, which says what to start.
    EXPECT_EQ(boxes.front().text.substr(0, kNoService.size()), kNoService);
    EXPECT_NE(boxes.front().text.find(u"larkwheel-scheduler"), std::u16string::npos);
    EXPECT_NE(boxes.front().text.find(u"scripts/run"), std::u16string::npos);
    EXPECT_EQ(boxes.front().caption, u"Larkwheel");
    EXPECT_EQ(boxes.front().icon, Platform::MessageBoxIcon::Error);
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0), Larkwheel::Helper::WideToUtf8(kNoService));

    const auto start = std::chrono::steady_clock::now();
    ExitApp();
    const auto took = std::chrono::steady_clock::now() - start;
    // The aim is well under a second; the bound leaves room for a loaded machine and still fails
    // on threads that wait out their exchanges (eight seconds and more).
    EXPECT_LT(took, WithTimeFactor(std::chrono::seconds(3)))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    std::cout << "closing without a service took "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
}

// A service that comes after the start: "Ready" is back once the scheduler's data loads, and the
// user was told only once.
TEST_F(Startup, AServiceThatComesLaterBringsReadyBack) {
    const std::string instance = ServiceProcess::UniqueInstance();
    setenv("LARKWHEEL_SCHEDULER_INSTANCE", instance.c_str(), 1);
    ASSERT_TRUE(StartApp());
    wxStatusBar* status = Frame()->GetStatusBar();
    ASSERT_TRUE(
        WaitUntil([&] { return status->GetStatusText(0) == Larkwheel::Helper::WideToUtf8(kNoService); }));
    ServiceProcess service(folder / "later-data", instance);
    // The updater looks again at its next round, its interval at the latest.
    EXPECT_TRUE(WaitUntil([&] { return status->GetStatusText(0) == "Ready"; })) << status->GetStatusText(0);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Startup, EndingGivesThePresenceSemaphoreBackAndFreesTheScriptRegistries) {
    ASSERT_TRUE(StartApp());
    std::unique_ptr<Platform::SharedSemaphore> presence =
        Platform::SharedSemaphore::Create("LarkwheelUISemaphore", 0, 1);
    ASSERT_TRUE(presence);
    // Other Larkwheels of the user (other tests) may have ended meanwhile and given a count back:
    // this handle takes it, so that the count after the exit is this program's.
    while (Platform::WaitForObject(*presence, 0) == Platform::kWaitObject0) {
    }
    ExitApp();
    EXPECT_EQ(Platform::WaitForObject(*presence, 0), Platform::kWaitObject0);
    EXPECT_TRUE(Larkwheel::FunctionRegistry::Instance().ListNamespaces().empty());
}

} // namespace
