// A made program where /proc cannot be read (a root or mount namespace without it) finds its own
// file all the same: its script, the modules beside it and its log.
#include "MadeProgram.h"
#include "support/EndWithoutProc.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the shell script in a mount namespace of its own (root makes one directly, other users
// within a user namespace of their own) whose /proc is an empty tmpfs.
class WithoutProc {
public:
    static std::string Unavailable() {
        ShellCommand probe = ShellCommand::Run(Namespaces() + " sh -c 'mount -t tmpfs none /proc'");
        return probe.exitCode == 0
                   ? ""
                   : "'" + Namespaces() + "' with a tmpfs over /proc is not allowed here: " + probe.output;
    }

    static ShellCommand Run(const fs::path& script) {
        return ShellCommand::Run(Namespaces() + " sh -c 'mount -t tmpfs none /proc && exec sh \"$0\"' '" +
                                 script.string() + "'");
    }

private:
    static std::string Namespaces() {
        return geteuid() == 0 ? "unshare --mount" : "unshare --user --map-root-user --mount";
    }
};

TEST(RunnerWithoutProc, FindsItsScriptAndModulesByThePathItWasStartedBy) {
    if (std::string why = WithoutProc::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    RunnerTest::MadeProgram program = RunnerTest::MadeProgram::WithScript(
        u"$document = Xml.CreateXmlDocument()\r\nMessageBox.ShowInfo(\"found itself\", \"Made\")\r\n");
    const std::string folder = program.Folder().string();
    TempFolder scratch;
    const fs::path boxes = scratch.Path() / "boxes.txt";
    struct Case {
        const char* how;
        std::string start; // the shell line that starts it, in its folder
    };
    const Case cases[] = {
        {"by its full path", "exec '" + program.Path().string() + "'"},
        {"by a path relative to the working folder", "exec ./" + program.Path().filename().string()},
        // The kernel then knows it only as /dev/fd/N, which leads nowhere without /proc: its name is
        // looked up through PATH, as the shell would have.
        {"from a file descriptor, by a name found through PATH",
         "PATH='" + folder + "' exec /usr/bin/python3 -c 'import os; os.execve(os.open(\"" +
             program.Path().filename().string() + "\", os.O_RDONLY), [\"" +
             program.Path().filename().string() + "\"], os.environ)'"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        fs::remove(boxes);
        const fs::path script = scratch.Path() / "start.sh";
        std::ofstream(script) << "test -e /proc/self/exe && { echo '/proc is there'; exit 99; }\n"
                              << "cd '" << folder << "' || exit 98\n"
                              << "export LD_LIBRARY_PATH='" << folder << "' LARKWHEEL_MSGBOX_LOG='"
                              << boxes.string() << "' DISPLAY= WAYLAND_DISPLAY=\n"
                              << test.start << "\n";
        ShellCommand run = WithoutProc::Run(script);
        ExpectCleanEndWithoutProc(run.exitCode, run.output);
        EXPECT_EQ(TempFolder::Read(boxes.string()), "Made\tinformation\tfound itself\n") << run.output;
    }
}

} // namespace
