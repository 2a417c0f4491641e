/*
 * Tests the script System family: Run, Restart, Shutdown and WasRestarted. Run is checked with the
 * run_probe program, which writes its pid, working folder and arguments as "pid ", "cwd " and "arg
 * " lines into the file named by RUN_PROBE_RECORD; the fixture sets that variable and reads the
 * file back. ProbeCopy links the probe under names with shell characters, under an opener's name
 * or under a name looked up on PATH, and ScopedVariable sets environment variables for one test.
 * Power requests go to a recording function, controlled through PowerRequests and
 * AcceptPowerRequests, except in one test that puts a systemctl script first on PATH.
 */
#include "BasicFamiliesSupport.h"
#include "helpers/TextConversion.h"
#include "platform/processes/Process.h"
#include "platform/system/SystemPower.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

using BasicFamilies::Arg;
using BasicFamilies::ScopedVariable;
namespace fs = std::filesystem;

namespace {

// The path is fixed at build time from LARKWHEEL_BINARY_DIR.
const std::string kProbe = LARKWHEEL_BINARY_DIR "/bin/run_probe";
// The exact text, CRLF included, that a start failing on a missing file must report.
const char* kFileNotFound = "The system cannot find the file specified.\r\n";

// How the probe program was started (tests/peers/RunProbe.cpp).
struct ProbeRecord {
    // Stays 0 when the record has no pid line.
    int pid = 0;
    std::string folder;
    std::vector<std::string> arguments;
};

class SystemFunctionsTest : public BasicFamilies::CallTest {
protected:
    // A link to the probe under the given name below the test folder.
    std::string ProbeCopy(const std::string& name) {
        // The name may contain slashes; the folders above it are created. A symlink keeps the real
        // probe doing the work under the new name.
        fs::path link = folder.Path() / name;
        fs::create_directories(link.parent_path());
        fs::create_symlink(kProbe, link);
        return link.string();
    }

    bool HasRecord() const { return fs::exists(record); }

    // The record, waiting for a probe that runs on its own.
    ProbeRecord ReadRecord() const {
        // Polls every 20 ms for up to 30 scaled seconds. If no record turns up, the stream fails
        // to open and an empty record comes back.
        const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(30));
        while (!HasRecord() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ProbeRecord result;
        std::ifstream in(record);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("pid ", 0) == 0) {
                // stoi throws if the text after "pid " is not a number.
                result.pid = std::stoi(line.substr(4));
            } else if (line.rfind("cwd ", 0) == 0) {
                result.folder = line.substr(4);
            } else if (line.rfind("arg ", 0) == 0) {
                result.arguments.push_back(line.substr(4));
            }
        }
        return result;
    }

    TempFolder folder;
    // Members are built in declaration order, and that order is needed here: record uses folder,
    // and recordVariable uses record.
    const std::string record = folder / "record";
    ScopedVariable recordVariable{"RUN_PROBE_RECORD", record};
};

TEST_F(SystemFunctionsTest, RunStartsTheProgramWithItsArgumentsTakenLiterally) {
    ScopedVariable variable("LARKWHEEL_RUN_TEST", "value");
    // The text is split like a command line: double quotes group words and can hold \" escapes,
    // single quotes stay literal, and shell syntax is never run. %NAME%, ${NAME} and $NAME expand
    // when the variable is set, an unset $NAME stays as written, and a lone % stays.
    EXPECT_EQ("true", CallText(u"System", u"Run",
                               {Arg(kProbe),
                                u"plain \"with blank\" a;b $(touch pwned) `touch pwned` 'one' "
                                u"\"say \\\"hi\\\"\" %LARKWHEEL_RUN_TEST% ${LARKWHEEL_RUN_TEST}x "
                                u"$LARKWHEEL_RUN_TEST/y $LARKWHEEL_UNSET_NAME 100%",
                                Arg(folder.Path().string())}));
    EXPECT_FALSE(error.error) << ErrorMessage();
    // Run waits by default, so the record already exists once the call returns.
    ASSERT_TRUE(HasRecord()) << "waits for the program by default";
    ProbeRecord started = ReadRecord();
    EXPECT_EQ(folder.Path().string(), started.folder);
    const std::vector<std::string> expected = {"plain",
                                               "with blank",
                                               "a;b",
                                               "$(touch",
                                               "pwned)",
                                               "`touch",
                                               "pwned`",
                                               "'one'",
                                               "say \"hi\"",
                                               "value",
                                               "valuex",
                                               "value/y",
                                               "$LARKWHEEL_UNSET_NAME",
                                               "100%"};
    EXPECT_EQ(expected, started.arguments);
    // The missing file proves that neither $(touch pwned) nor the backtick form was executed.
    EXPECT_FALSE(fs::exists(folder / "pwned"));
}

TEST_F(SystemFunctionsTest, ScriptRunsARealProgramAndRestartsOnlyThroughThePlatform) {
    BasicFamilies::PowerRequests().clear();
    const std::u16string script = u"$started = System.Run(\"" + Larkwheel::Helper::Utf8ToWide(kProbe) +
                                  u"\", \"a;b $(touch pwned) ;rm\", \"" +
                                  Larkwheel::Helper::Utf8ToWide(folder.Path().string()) +
                                  u"\")\n$restarted = System.Restart(true)\n$recent = System.WasRestarted(0)";
    BasicFamilies::ScriptRun run(script);
    // The restart is refused by default, and its reason becomes the script's error while the
    // script keeps going.
    EXPECT_EQ("Access denied", run.Error()) << "the refused restart says why";
    EXPECT_EQ("bool true", run.Variable(u"$started"));
    EXPECT_EQ((std::vector<std::string>{"a;b", "$(touch", "pwned)", ";rm"}), ReadRecord().arguments);
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_EQ("bool false", run.Variable(u"$restarted"));
    ASSERT_EQ(1u, BasicFamilies::PowerRequests().size());
    // The refused request is still recorded, with the force flag set from the script's true.
    EXPECT_TRUE(BasicFamilies::PowerRequests()[0].force);
    EXPECT_EQ("bool false", run.Variable(u"$recent"));
}

TEST_F(SystemFunctionsTest, ProgramNameWithShellCharactersRunsOnlyThatProgram) {
    // The semicolon, the blanks and $(...) are all part of the link's file name, which must be
    // started as one file.
    std::string program = ProbeCopy("tools/probe; touch pwned $(touch pwned2)");
    EXPECT_EQ("true", CallText(u"System", u"Run", {Arg(program)}));
    EXPECT_FALSE(error.error) << ErrorMessage();
    EXPECT_TRUE(HasRecord());
    EXPECT_TRUE(ReadRecord().arguments.empty());
    for (const char* name : {"pwned", "pwned2", "tools/pwned", "tools/pwned2"}) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
}

TEST_F(SystemFunctionsTest, WorkingFolderIsTheProgramsOwnUnlessGiven) {
    std::string program = ProbeCopy("tools/probe");
    EXPECT_EQ("true", CallText(u"System", u"Run", {Arg(program)}));
    // Without a folder argument, the program starts in its own folder.
    EXPECT_EQ((folder.Path() / "tools").string(), ReadRecord().folder);

    fs::remove(record);
    // Passing an empty folder means the test process's current folder instead.
    EXPECT_EQ("true", CallText(u"System", u"Run", {Arg(program), u"", u""}));
    EXPECT_EQ(fs::current_path().string(), ReadRecord().folder);

    // Variables expand in the path and the folder too.
    fs::remove(record);
    ScopedVariable variable("LARKWHEEL_RUN_TOOLS", (folder.Path() / "tools").string());
    EXPECT_EQ("true",
              CallText(u"System", u"Run", {u"${LARKWHEEL_RUN_TOOLS}/probe", u"", u"%LARKWHEEL_RUN_TOOLS%"}));
    EXPECT_EQ((folder.Path() / "tools").string(), ReadRecord().folder);
    EXPECT_FALSE(error.error) << ErrorMessage();
}

TEST_F(SystemFunctionsTest, WithoutWaitingRunReturnsAtOnceAndTheProgramIsReaped) {
    // The probe writes its record only once this file exists: a Run that waited for it would
    // return only after the probe gave up waiting and wrote the record.
    const std::string go = folder / "go";
    ScopedVariable waitFor("RUN_PROBE_WAIT_FOR", go);
    // Arg::Flag(false) as the fourth argument turns waiting off.
    EXPECT_EQ("true", CallText(u"System", u"Run", {Arg(kProbe), u"", u"", Arg::Flag(false)}));
    EXPECT_FALSE(HasRecord()) << "Run waited for the program";
    // Creating the file lets the probe write its record and exit.
    folder.Write("go", "");
    ProbeRecord started = ReadRecord();
    ASSERT_GT(started.pid, 0);
    // Reaped: the process disappears instead of lingering as a zombie.
    const std::string entry = "/proc/" + std::to_string(started.pid);
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(10));
    while (fs::exists(entry) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(SystemFunctionsTest, DocumentsFoldersAndUrlsOpenWithTheDesktopOpener) {
    // The probe stands in for xdg-open, found through the PATH set on the next line.
    ProbeCopy("bin/xdg-open");
    ScopedVariable path("PATH", (folder.Path() / "bin").string() + ":" + std::getenv("PATH"));
    std::string document = folder.Write("notes; rm -rf x.txt", "text");

    // A document is handed to the opener with its path as the only argument, so the extra
    // "--ignored" is dropped.
    EXPECT_EQ("true", CallText(u"System", u"Run", {Arg(document), u"--ignored"}));
    EXPECT_EQ(std::vector<std::string>{document}, ReadRecord().arguments);

    fs::remove(record);
    fs::create_directories(folder.Path() / "a folder");
    EXPECT_EQ("true", CallText(u"System", u"Run", {Arg((folder.Path() / "a folder").string())}));
    EXPECT_EQ(std::vector<std::string>{(folder.Path() / "a folder").string()}, ReadRecord().arguments);

    fs::remove(record);
    // A URL goes to the opener unchanged: the blank and $(d) stay as written.
    EXPECT_EQ("true", CallText(u"System", u"Run", {u"https://example.org/a b?c=$(d)"}));
    EXPECT_EQ(std::vector<std::string>{"https://example.org/a b?c=$(d)"}, ReadRecord().arguments);
    EXPECT_FALSE(error.error) << ErrorMessage();

    // Without an opener a document cannot be opened, and the error says so.
    ScopedVariable noOpener("PATH", (folder.Path() / "empty").string());
    EXPECT_EQ("false", CallText(u"System", u"Run", {Arg(document)}));
    EXPECT_EQ("System.Run: no program to open '" + document +
                  "' was found: the desktop's opener, xdg-open, is in none of the PATH's folders.",
              ErrorMessage());
}

TEST_F(SystemFunctionsTest, ProgramNameIsLookedUpOnPath) {
    ProbeCopy("bin/larkwheel-run-probe");
    ScopedVariable path("PATH", (folder.Path() / "bin").string() + ":" + std::getenv("PATH"));
    EXPECT_EQ("true", CallText(u"System", u"Run", {u"larkwheel-run-probe", u"one"}));
    EXPECT_EQ(std::vector<std::string>{"one"}, ReadRecord().arguments);
}

TEST_F(SystemFunctionsTest, FailedStartsReportTheSystemsText) {
    EXPECT_EQ("false", CallText(u"System", u"Run", {Arg((folder.Path() / "missing").string())}));
    EXPECT_EQ(kFileNotFound, ErrorMessage());

    error.Clear();
    EXPECT_EQ("false",
              CallText(u"System", u"Run", {Arg(kProbe), u"", Arg((folder.Path() / "nowhere").string())}));
    // A folder that does not exist fails the start, so the probe never runs and no record is
    // written.
    EXPECT_EQ("The directory name is invalid.\r\n", ErrorMessage());
    EXPECT_FALSE(HasRecord());

    // A failure through the last error leaves an earlier failure's message in place.
    error.Clear();
    Call(u"System", u"Run");
    EXPECT_EQ("System.Run: missing input argument 1.", ErrorMessage());
    // This failure comes through the system's last error. It sets the error, but the message from
    // the missing-argument call stays in place.
    EXPECT_EQ("false", CallText(u"System", u"Run", {u"/missing/program"}));
    EXPECT_EQ("System.Run: missing input argument 1.", ErrorMessage());
}

TEST_F(SystemFunctionsTest, RestartAndShutdownAskThePlatformWithTheForceFlag) {
    auto& requests = BasicFamilies::PowerRequests();
    requests.clear();
    // While requests are refused, the error reads "Access denied".
    BasicFamilies::AcceptPowerRequests(false);
    EXPECT_EQ("false", CallText(u"System", u"Restart"));
    EXPECT_EQ("Access denied", ErrorMessage()) << "a refusal tells the script the system's reason";
    error.Clear();

    BasicFamilies::AcceptPowerRequests(true);
    // The force argument is read as a flag: the text "0" counts as false and "true" as true.
    EXPECT_EQ("true", CallText(u"System", u"Restart", {Arg::Flag(true)}));
    EXPECT_EQ("true", CallText(u"System", u"Shutdown", {u"0"}));
    EXPECT_EQ("true", CallText(u"System", u"Shutdown", {u"true"}));
    BasicFamilies::AcceptPowerRequests(false);

    // The refused call is recorded too, which is why four requests are expected.
    ASSERT_EQ(4u, requests.size());
    const std::pair<Platform::PowerAction, bool> expected[] = {{Platform::PowerAction::Restart, false},
                                                               {Platform::PowerAction::Restart, true},
                                                               {Platform::PowerAction::Shutdown, false},
                                                               {Platform::PowerAction::Shutdown, true}};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(expected[i].first, requests[i].action) << i;
        EXPECT_EQ(expected[i].second, requests[i].force) << i;
    }
}

// The real request goes to systemctl. A stand-in put first on the PATH answers as systemd does, and
// writes down how it was asked; the test makes sure that no other systemctl can be reached.
TEST_F(SystemFunctionsTest, SystemctlsRefusalReachesTheScriptInItsOwnWords) {
    // Installing an empty function returns the recorder and sends requests to the real systemctl
    // path. Restore puts the recorder back when the test leaves, including an early ASSERT return.
    // It keeps a reference to recorder, which is declared first and so outlives it.
    const Platform::SystemPowerFunction recorder = Platform::SetSystemPowerFunction({});
    struct Restore {
        const Platform::SystemPowerFunction& recorder;
        ~Restore() { Platform::SetSystemPowerFunction(recorder); }
    } restore{recorder};

    const fs::path bin = folder.Path() / "bin";
    fs::create_directories(bin);
    const fs::path asked = folder.Path() / "asked";
    const fs::path answer = folder.Path() / "answer";
    // The script appends its arguments to "asked", then runs the lines in "answer", so each case
    // changes the reply by rewriting that one file.
    std::ofstream(bin / "systemctl") << "#!/bin/sh\n"
                                     << "echo \"$*\" >> '" << asked.string() << "'\n"
                                     << ". '" << answer.string() << "'\n";
    // owner_all makes the script executable, which PATH lookup and running it both need.
    fs::permissions(bin / "systemctl", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    ScopedVariable path("PATH", bin.string() + ":" + (oldPath ? oldPath : ""));
    ASSERT_EQ((bin / "systemctl").string(), Platform::FindProgramOnPath("systemctl"));

    const struct {
        std::u16string function;
        std::optional<bool> force;
        std::string answer; // the stand-in's shell lines
        std::string result;
        std::string error; // "" for none
    } cases[] = {
        {u"Restart", std::nullopt, "echo 'Failed to reboot system via logind: Access denied' >&2\nexit 1\n",
         "false", "Failed to reboot system via logind: Access denied"},
        {u"Shutdown", false,
         "echo 'Powering off the system.'\n"
         "echo 'Call to PowerOff failed: Interactive authentication required.' >&2\nexit 1\n",
         "false", "Call to PowerOff failed: Interactive authentication required."},
        {u"Shutdown", std::nullopt, "exit 3\n", "false", "systemctl poweroff failed with exit code 3."},
        // What it tells on its standard output is no reason for a refusal.
        {u"Restart", std::nullopt, "echo 'Hint: the system is being rebooted.'\nexit 1\n", "false",
         "systemctl reboot failed with exit code 1."},
        {u"Restart", true, "exit 0\n", "true", ""},
        {u"Shutdown", true, "exit 0\n", "true", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::ofstream(answer) << c.answer;
        error.Clear();
        const std::string result = c.force ? CallText(u"System", c.function, {Arg::Flag(*c.force)})
                                           : CallText(u"System", c.function);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(!c.error.empty(), error.error);
        if (!c.error.empty()) {
            EXPECT_EQ(c.error, ErrorMessage());
        }
    }
    std::ifstream in(asked);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Restart maps to reboot and Shutdown to poweroff. Every call adds --no-ask-password, and a
    // forced call also adds --check-inhibitors=no.
    EXPECT_EQ((std::vector<std::string>{"reboot --no-ask-password", "poweroff --no-ask-password",
                                        "poweroff --no-ask-password", "reboot --no-ask-password",
                                        "reboot --no-ask-password --check-inhibitors=no",
                                        "poweroff --no-ask-password --check-inhibitors=no"}),
              lines);
}

TEST_F(SystemFunctionsTest, WasRestartedComparesMinutesWithTheSystemsUptime) {
    double uptimeSeconds = 0;
    // The first number in /proc/uptime is the seconds since boot; dividing by 60 truncates it to
    // whole minutes.
    std::ifstream("/proc/uptime") >> uptimeSeconds;
    const int64_t uptimeMinutes = static_cast<int64_t>(uptimeSeconds / 60);

    // The answer is true when the system has been up for fewer minutes than given: two minutes
    // more than the uptime gives true, while 0 and negative values give false. The int64 extremes
    // pass through as texts.
    EXPECT_EQ("true", CallText(u"System", u"WasRestarted", {uptimeMinutes + 2}));
    EXPECT_EQ("false", CallText(u"System", u"WasRestarted", {0}));
    EXPECT_EQ("false", CallText(u"System", u"WasRestarted", {-5}));
    EXPECT_EQ("true", CallText(u"System", u"WasRestarted", {u"9223372036854775807"}));
    EXPECT_EQ("false", CallText(u"System", u"WasRestarted", {u"-9223372036854775808"}));
    // Without an argument the limit works out to about an hour. Uptimes between 59 and 61 minutes
    // are not checked, because the truncated minutes could fall on either side.
    if (uptimeMinutes > 61) {
        EXPECT_EQ("false", CallText(u"System", u"WasRestarted"));
        // No 32-bit wrap: long uptimes stay long.
        EXPECT_EQ("false", CallText(u"System", u"WasRestarted", {uptimeMinutes - 1}));
    } else if (uptimeMinutes < 59) {
        EXPECT_EQ("true", CallText(u"System", u"WasRestarted"));
    }
    EXPECT_FALSE(error.error) << ErrorMessage();
}

} // namespace
