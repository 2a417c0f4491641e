// The job program runs a script only from a file of the user's own that no one else may read or
// write: one another account could change would run that account's script as this user.
#include "platform/processes/ProcessLimits.h"
#include "service/job/JobOutcome.h"
#include "support/MadeAccounts.h"
#include "support/OtherAccount.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using SchedulerService::JobOutcome;

namespace {

// Whose group the script file has.
enum class ScriptGroup { AsMade, SharedWithAnother, TheUsersOwn };

// One row of the table: the file's permission bits, whether it is given to another owner, whether
// the job gets a symbolic link to it, whether it is expected to run, and which group it has.
struct ScriptFileCase {
    const char* name;
    mode_t mode;
    // When true, the file is chowned to the effective uid plus 4242, which only root can do; the
    // case is skipped elsewhere.
    bool otherOwner;
    bool link;
    bool runs;
    // Defaults to AsMade, so rows that leave it out keep the group the file was created with.
    ScriptGroup group = ScriptGroup::AsMade;
};

class JobScriptFile : public testing::TestWithParam<ScriptFileCase> {};

TEST_P(JobScriptFile, IsRunOnlyWhenItIsTheUsersOwnAlone) {
    const ScriptFileCase& file = GetParam();
    TempFolder temp;
    // The script only assigns a value, so any case the job program accepts ends in Succeeded.
    const std::string written = temp.Write("script.real", "$a = 1\r\n");
    // chmod sets the bits exactly, with no umask applied, so the program sees the row's mode.
    ASSERT_EQ(chmod(written.c_str(), file.mode), 0);
    // The group stays the effective gid, so only the owner differs from the OwnerOnly case.
    if (file.otherOwner && chown(written.c_str(), geteuid() + 4242, getegid()) != 0) {
        GTEST_SKIP() << "only root can give a file to another user here";
    }
    // A group that lists the user alone, or one that another account is in.
    std::optional<MadeAccounts::Group> group;
    if (file.group != ScriptGroup::AsMade) {
        // Each helper returns an empty reason when it is usable; joining the two gives one skip
        // message naming whatever is missing.
        if (std::string why = MadeAccounts::Unavailable() + OtherAccount::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        // The current user is always a member; only SharedWithAnother adds the other account to
        // the comma-separated list.
        std::string members = getpwuid(geteuid())->pw_name;
        if (file.group == ScriptGroup::SharedWithAnother) {
            members += std::string(",") + getpwuid(OtherAccount::Uid())->pw_name;
        }
        group.emplace("j", members);
        ASSERT_TRUE(group->Made()) << group->Failure();
        // The owner stays the user and only the group changes: 0660 on a group of the user alone
        // runs, while 0620 on a group shared with another account is refused.
        ASSERT_EQ(chown(written.c_str(), geteuid(), group->Gid()), 0);
    }
    std::string script = written;
    // With a link, the job is given the link's path, and the expected failure message names that
    // path because it is built from script.
    if (file.link) {
        script = temp / "script";
        std::filesystem::create_symlink(written, script);
    }
    const std::string result = temp / "result";
    ShellCommand run =
        ShellCommand::Run(std::string(LARKWHEEL_BINARY_DIR "/bin/larkwheel-job ") + script + " " + result);
    // Exit code 0 is expected even for refused scripts, because the refusal is reported in the
    // result file.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::optional<JobOutcome> outcome = SchedulerService::ParseJobOutcome(TempFolder::Read(result));
    ASSERT_TRUE(outcome);
    if (file.runs) {
        EXPECT_EQ(outcome->kind, JobOutcome::Kind::Succeeded);
    } else {
        EXPECT_EQ(*outcome,
                  (JobOutcome{JobOutcome::Kind::Failed,
                              u"The job's script file " + std::u16string(script.begin(), script.end()) +
                                  u" is not a file of the user's own that no one else may read or write; it "
                                  u"is not run."}));
    }
}

// The lambda turns each row's name into the test name, so the names must stay unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, JobScriptFile,
                         testing::Values(ScriptFileCase{"OwnerOnly", 0600, false, false, true},
                                         ScriptFileCase{"ReadableByOthers", 0644, false, false, false},
                                         ScriptFileCase{"GroupWritable", 0620, false, false, false,
                                                        ScriptGroup::SharedWithAnother},
                                         ScriptFileCase{"OfTheUsersOwnGroup", 0660, false, false, true,
                                                        ScriptGroup::TheUsersOwn},
                                         ScriptFileCase{"OfAnotherOwner", 0600, true, false, false},
                                         ScriptFileCase{"ALink", 0600, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A script file past the limit is not read, and a script that takes more memory than the job program
// may have fails saying so, not with the library's bare "std::bad_alloc".
TEST(JobScriptLimits, AScriptPastTheLimitOrOutOfMemoryFailsSayingSo) {
    TempFolder temp;
    const struct {
        const char* name;
        std::string script;
        std::u16string description; // after the script file's name
    } cases[] = {
        {"long.larkwheel", std::string(SchedulerService::kLongestJobScriptFile + 1, ' '),
         u" is longer than the 16 MiB a script may take; it is not run."},
        {"doubling.larkwheel",
         "$s = \"xxxxxxxxxxxxxxxx\"\r\n$i = 0\r\nWhile ($i < 40) {\r\n  $s = $s + $s\r\n  $i = $i + "
         "1\r\n}\r\n",
         u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the memory limit, the doubling would not fail in the way this test expects.
        if (c.description.empty() && Platform::kAddressSanitizerBuild) {
            continue; // the job program runs without its memory limit there
        }
        const std::string script = temp.Write(c.name, c.script);
        // Mode 0600 passes the ownership checks from the test above, so the run reaches the length
        // or memory check.
        ASSERT_EQ(chmod(script.c_str(), 0600), 0);
        const std::string result = temp / "result";
        ShellCommand run = ShellCommand::Run(std::string(LARKWHEEL_BINARY_DIR "/bin/larkwheel-job ") +
                                             script + " " + result);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::optional<JobOutcome> outcome = SchedulerService::ParseJobOutcome(TempFolder::Read(result));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome,
                  (JobOutcome{JobOutcome::Kind::Failed,
                              c.description.empty()
                                  ? u"There was not enough memory to run the script."
                                  : u"The job's script file " + std::u16string(script.begin(), script.end()) +
                                        c.description}));
    }
}

} // namespace
