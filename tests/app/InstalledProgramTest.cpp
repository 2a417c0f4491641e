// An installation (cmake --install) into a prefix of its own: the program started from there
// finds its help book, samples and runner, its menu entry is valid, and programs made from it run.
#include "app/common/ScriptLibrary.h"
#include "app/editor/MakeExe.h"
#include "app/fixtures/ProgramOnDesktop.h"
#include "app/fixtures/ProgramRun.h"
#include "app/fixtures/VirtualDisplay.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "platform/dialogs/MessageBox.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

// From Xlib, declared here: its header's macros (None, Bool) break GoogleTest's.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
}

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

class InstalledProgram : public testing::Test {
protected:
    void SetUp() override {
        ShellCommand install = ShellCommand::Run("'" LARKWHEEL_CMAKE_COMMAND
                                                 "' --install '" LARKWHEEL_BINARY_DIR "' --prefix '" +
                                                 prefix.string() + "'");
        ASSERT_EQ(install.exitCode, 0) << install.output;
    }

    TempFolder folder;
    fs::path prefix = folder.Path() / "prefix";
    fs::path appFolder = prefix / "lib/larkwheel";
};

TEST_F(InstalledProgram, HasItsFilesBesideItAndAValidMenuEntry) {
    EXPECT_EQ(fs::canonical(prefix / "bin/larkwheel"), fs::canonical(appFolder / "larkwheel"));
    EXPECT_EQ(fs::canonical(prefix / "bin/larkwheel-scheduler"),
              fs::canonical(appFolder / "larkwheel-scheduler"));
    for (const char* file : {"vantrell.bin", "larkwheel-xml.so", "LarkwheelHelp.htb", "larkwheel-job",
                             "Samples/LarkwheelFiles/HelloWorld.larkwheel"}) {
        EXPECT_TRUE(fs::exists(appFolder / file)) << file;
    }
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/48x48/apps/larkwheel.png"));
    const std::string unit =
        TempFolder::Read((prefix / "share/systemd/user/larkwheel-scheduler.service").string());
    EXPECT_NE(unit.find("ExecStart=" + (appFolder / "larkwheel-scheduler").string() + "\n"),
              std::string::npos)
        << unit;
    // A service that finds its instance served already ends with 3, which no restart mends.
    EXPECT_NE(unit.find("\nRestartPreventExitStatus=3\n"), std::string::npos) << unit;

    const fs::path entry = prefix / "share/applications/larkwheel.desktop";
    ShellCommand validation = ShellCommand::Run("desktop-file-validate '" + entry.string() + "'");
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    EXPECT_EQ(validation.output.find("error"), std::string::npos) << validation.output;
    // The entry opens the script file it is handed, and says it opens Larkwheel scripts, a file
    // type the installation adds to the prefix's MIME database.
    const std::string desktop = TempFolder::Read(entry.string());
    EXPECT_NE(desktop.find("Exec=" + (appFolder / "larkwheel").string() + " %f\n"), std::string::npos)
        << desktop;
    EXPECT_NE(desktop.find("\nMimeType=application/x-larkwheel-script;\n"), std::string::npos) << desktop;
    const std::string type = TempFolder::Read((prefix / "share/mime/packages/larkwheel.xml").string());
    EXPECT_NE(type.find("<mime-type type=\"application/x-larkwheel-script\">"), std::string::npos) << type;
    EXPECT_NE(type.find("<glob pattern=\"*.larkwheel\"/>"), std::string::npos) << type;
    if (ShellCommand::Run("command -v update-mime-database").exitCode == 0) {
        EXPECT_NE(TempFolder::Read((prefix / "share/mime/globs2").string())
                      .find("application/x-larkwheel-script:*.larkwheel"),
                  std::string::npos);
    }
}

// The program's application folder is the folder of its resolved executable, so a program made
// by the installed Larkwheel comes from the installed runner and modules.
TEST_F(InstalledProgram, MakesProgramsThatRun) {
    InstallScriptLibrary();
    const std::u16string script = u"$document = Xml.CreateXmlDocument()\r\n"
                                  u"MessageBox.ShowInfo(\"made from the installation\", \"Installed\")";
    Larkwheel::LarkwheelParser parser;
    parser.Parse(script);
    const fs::path exe = folder.Path() / "out/made.exe";
    fs::create_directories(exe.parent_path());
    MakeExeReport report = MakeExecutable(script, parser.GetDependencyDlls(),
                                          Utf8ToWide(appFolder.string() + "/"), Utf8ToWide(exe.string()));
    EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION) << WideToUtf8(report.text);
    EXPECT_NE(report.text.find(u"File 'larkwheel-xml.so' copied"), std::u16string::npos)
        << WideToUtf8(report.text);
    // The installed module still carries the list of the libraries it needs.
    EXPECT_NE(report.text.find(u"File 'libicuuc.so."), std::u16string::npos) << WideToUtf8(report.text);

    ProgramRun run = ProgramRun::Of(exe.string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{"Installed\tinformation\tmade from the installation"}));
}

// Started through its link in bin/, the program runs from the installed folder, which is its
// application folder (where it looks for the help book, the samples and the runner), and shows
// its window without reporting a problem.
TEST_F(InstalledProgram, StartsFromTheInstalledFolder) {
    VirtualDisplay display;
    // The display ends with its last client: the test stays one while the program comes and goes.
    std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> client(XOpenDisplay(nullptr), &XCloseDisplay);
    ASSERT_TRUE(client);
    const std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(folder / "data", instance);
    const std::string boxes = folder / "boxes.log";
    const std::string log = folder / "program.log";
    setenv("HOME", folder.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "share").c_str(), 1);
    setenv("LARKWHEEL_SCHEDULER_INSTANCE", instance.c_str(), 1);
    setenv("LARKWHEEL_MSGBOX_LOG", boxes.c_str(), 1);
    const std::string program = (prefix / "bin/larkwheel").string();
    const pid_t pid = ProgramOnDesktop::Start(program, {}, log);
    ASSERT_GT(pid, 0);

    // The main window, titled after its active window once the start-up is over (the splash
    // screen, titled "Larkwheel", shows while the start-up runs and may still report a problem).
    const std::string window = ProgramOnDesktop::WaitForWindow(" - Larkwheel$");
    EXPECT_FALSE(window.empty()) << TempFolder::Read(log) << TempFolder::Read(boxes);
    std::error_code gone;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", gone), appFolder / "larkwheel")
        << "the program ended: " << TempFolder::Read(log);
    EXPECT_EQ(TempFolder::Read(boxes), "") << "the start-up reported a problem";
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace
