// Runs of real jobs in the job program, followed through their status codes by the scheduler, with
// the front end's commands sent through the data layer as the program sends them.
#include "ChannelExchange.h"
#include "ProcessScan.h"
#include "SchedulerFixture.h"
#include "TestClocks.h"
#include "platform/processes/Process.h"
#include "platform/processes/ProcessLimits.h"
#include "service/schedule/JobProcess.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/StoredText.h"
#include "support/OtherAccount.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace std::chrono_literals;

namespace {

const char* const kSpinningScript = "While (true) {\r\n $x = 1\r\n}\r\n";

bool HasLogEntry(const std::vector<StoredLogEntry>& log, const std::string& type, const std::string& text) {
    return std::any_of(log.begin(), log.end(), [&](const StoredLogEntry& entry) {
        return entry.type == type && entry.entry.find(text) != std::string::npos;
    });
}

class JobRunStatus : public SchedulerFixture {
protected:
    // The scheduler writes its log after the status it records: wait for the entry.
    bool LogShows(const std::string& type, const std::string& text) {
        return Eventually([&] { return HasLogEntry(SchedulerLog(), type, text); });
    }

    // The job's one occurrence, once the scheduler shows it with the status.
    StoredOccurrence AwaitOnlyOccurrence(const std::string& jobId, int status,
                                         std::chrono::milliseconds timeout = 30s) {
        StoredOccurrence found;
        bool reached = Eventually(
            [&] {
                std::vector<StoredOccurrence> all = Occurrences(jobId);
                if (all.size() == 1 && all[0].status == status) {
                    found = all[0];
                    return true;
                }
                return false;
            },
            timeout);
        EXPECT_TRUE(reached) << "status " << status << " never reached";
        return found;
    }

    // Starts the scheduler before the job's one occurrence, then lets the occurrence come due.
    StoredOccurrence RunUntilExecuting(const std::string& jobId, const std::shared_ptr<ManualClock>& clock,
                                       const std::string& jobProgram = JobProgram()) {
        StartScheduler(clock, kUtc, jobProgram);
        AwaitOnlyOccurrence(jobId, 0);
        clock->Set(kDue);
        scheduler->Wake();
        return AwaitOnlyOccurrence(jobId, 6);
    }
};

TEST_F(JobRunStatus, EachWayARunEndsIsRecordedOnTheRunAndItsOccurrence) {
    struct Case {
        const char* job;
        const char* script;
        int status;
        const char* description;
        const char* logType;
        const char* logText;
    };
    const Case cases[] = {
        {"Adds", "$a = 1 + 2\r\n", 1, "The script ran to its end.", "Info", "Job 'Adds' succeeded."},
        {"Fails", "$r = String.GetAt(\"abcdef\", 7, 1)\r\n", 3,
         "String.GetAt: size of the Input string is less than the get Position.", "Error",
         "Job 'Fails' failed: String.GetAt: size of the Input string"},
        {"Recovers", "$r = String.GetAt(\"abcdef\", 7, 1)\r\nError.ClearError()\r\n", 2,
         "The script ran to its end, but 1 built-in function call failed: String.GetAt: size of the Input "
         "string is less than the get Position.",
         "Warning", "Job 'Recovers' succeeded with failed function calls."},
        {"Broken", "If ($a == 1) {\r\n", 3, "Syntax error: Missing '}'.", "Error", "Job 'Broken' failed"},
    };
    std::vector<std::string> jobs;
    for (const Case& test : cases) {
        jobs.push_back(AddJob(test.job, test.script, {OneOffAt(kDue)}));
    }
    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] {
        return std::all_of(jobs.begin(), jobs.end(), [&](const std::string& job) {
            std::vector<StoredOccurrence> all = Occurrences(job);
            return all.size() == 1 && all[0].status == 0 && all[0].time == kDue;
        });
    }));
    const std::int64_t runsVersion = Version("JobInstances");
    const std::int64_t occurrencesVersion = Version("ExpandedScheduledItems");

    clock->Set(kDue + 5);
    scheduler->Wake();
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(cases[i].job);
        StoredOccurrence occurrence = AwaitOnlyOccurrence(jobs[i], cases[i].status);
        EXPECT_EQ(occurrence.runStatus, cases[i].status);
        EXPECT_EQ(occurrence.description, cases[i].description);
        EXPECT_EQ(occurrence.invoked, kDue + 5);
        EXPECT_EQ(occurrence.started, kDue + 5);
        EXPECT_EQ(occurrence.finished, kDue + 5);
        EXPECT_EQ(CountRuns(jobs[i]), 1);
    }
    EXPECT_GT(Version("JobInstances"), runsVersion);
    EXPECT_GT(Version("ExpandedScheduledItems"), occurrencesVersion);
    for (const Case& test : cases) {
        EXPECT_TRUE(LogShows("Info", "Job '" + std::string(test.job) + "' started (due at ")) << test.job;
        EXPECT_TRUE(LogShows(test.logType, test.logText)) << test.job;
    }
}

TEST_F(JobRunStatus, AnAbortEndsTheRunAndWhatItStartedWithinSeconds) {
    // The script waits for a program of its own, which the abort must end as well.
    const std::string sleepSeconds = "4000." + std::to_string(std::random_device{}() % 1000000);
    const std::string job =
        AddJob("Sleeps", "System.Run(\"/bin/sleep\", \"" + sleepSeconds + "\")\r\n", {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    StoredOccurrence running = RunUntilExecuting(job, clock);
    EXPECT_EQ(running.runStatus, 6);
    EXPECT_EQ(running.description.rfind("Running as process ", 0), 0u) << running.description;
    ASSERT_TRUE(Eventually([&] { return ProcessWithArgumentRuns(sleepSeconds); }));

    AbortRun(running.runId);
    StoredOccurrence aborted = AwaitOnlyOccurrence(job, 10);
    EXPECT_EQ(aborted.runStatus, 10);
    EXPECT_EQ(aborted.runId, running.runId);
    // Not "...was killed": SIGTERM alone ended the job, before the grace period was over.
    EXPECT_EQ(aborted.description, "Aborted on request.");
    EXPECT_TRUE(Eventually([&] { return !ProcessWithArgumentRuns(sleepSeconds); }, 3s))
        << "the program the script started outlived the abort";
    EXPECT_TRUE(LogShows("Warning", "Job 'Sleeps' was aborted. Aborted on request."));
}

// Programs that left the job program's session end with the run, whether the script ends by itself
// or is aborted.
class RunWithProgramInOwnSession : public JobRunStatus, public testing::WithParamInterface<bool> {};

TEST_P(RunWithProgramInOwnSession, EndsThatProgramWithTheRun) {
    const bool abort = GetParam();
    const std::string sleepSeconds = UniqueSleepSeconds();
    const std::string job =
        AddJob("Sleeper", SleepInOwnSessionLine(sleepSeconds) + (abort ? kSpinningScript : "$a = 1\r\n"),
               {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    StoredOccurrence running = RunUntilExecuting(job, clock);
    if (abort) {
        ASSERT_TRUE(Eventually([&] { return ProcessWithArgumentRuns(sleepSeconds); }));
        AbortRun(running.runId);
    }
    StoredOccurrence ended = AwaitOnlyOccurrence(job, abort ? 10 : 1);
    EXPECT_EQ(ended.description, abort ? "Aborted on request." : "The script ran to its end.");
    EXPECT_TRUE(Eventually([&] { return !ProcessWithArgumentRuns(sleepSeconds); }, 3s))
        << "a program in a session of its own outlived the run";
    KillProcessesWithArgument(sleepSeconds);
}

INSTANTIATE_TEST_SUITE_P(EndedByItselfOrAborted, RunWithProgramInOwnSession, testing::Bool());

// A script that takes more memory than a job program may have fails its run; the service and its
// next run go on.
TEST_F(JobRunStatus, AScriptPastTheMemoryLimitFailsItsRunAndTheServiceGoesOn) {
    if (Platform::kAddressSanitizerBuild) {
        GTEST_SKIP() << "job programs of a sanitizer build run without the address-space limit";
    }
    // Each replacement multiplies the text's length, the last ones by few copies of a long text:
    // the last would need twice the limit. Few, large appends reach the limit with the fewest
    // steps and pages touched (a loaded machine pays for each page).
    const std::string greedy = AddJob("Greedy",
                                      "$a = \"aaaaaaaaaaaaaaaa\"\r\n"
                                      "$b = String.Replace($a, \"a\", $a)\r\n"
                                      "$c = String.Replace($b, \"a\", $b)\r\n"
                                      "$q = String.Replace($b, \"a\", $c)\r\n"
                                      "$x = String.Replace($a, \"a\", $q)\r\n"
                                      "$e = String.Replace(\"aaaaaaaa\", \"a\", $x)\r\n",
                                      {OneOffAt(kDue)});
    const std::string next = AddJob("Next", "$a = 1\r\n", {OneOffAt(kDue + 60)});
    auto clock = std::make_shared<ManualClock>(kStart);
    RunUntilExecuting(greedy, clock);
    StoredOccurrence failed = AwaitOnlyOccurrence(greedy, 3, 110s);
    EXPECT_EQ(failed.description, "String.Replace: not enough memory to complete the call.");
    EXPECT_TRUE(LogShows("Error", "Job 'Greedy' failed: "));
    clock->Set(kDue + 60);
    scheduler->Wake();
    EXPECT_EQ(AwaitOnlyOccurrence(next, 1).description, "The script ran to its end.");
}

TEST_F(JobRunStatus, AJobProgramThatCannotStartFailsTheRun) {
    const std::string job = AddJob("Nowhere", "$a = 1\r\n", {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc, folder / "no-such-program");
    AwaitOnlyOccurrence(job, 0);
    clock->Set(kDue);
    scheduler->Wake();
    StoredOccurrence failed = AwaitOnlyOccurrence(job, 3);
    EXPECT_EQ(failed.runStatus, 3);
    // Refused with its name, never left to the start, where another file could lie by then.
    const std::string program = folder / "no-such-program";
    EXPECT_EQ(failed.description.rfind("The job could not be started. The job program " + program +
                                           " cannot be started: " + program +
                                           " cannot be examined (No such file or directory)",
                                       0),
              0u)
        << failed.description;
    EXPECT_TRUE(LogShows("Error", "Job 'Nowhere' could not be started."));
}

// The service starts the job program beside itself: when the service lies in a folder others may
// write, such as the system's temporary folder, another account may put a program of its own there.
// Such a program is never started as the service's user: the run fails naming the file and why.
TEST_F(JobRunStatus, AJobProgramAnotherAccountCouldHavePlacedIsNeverStarted) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    namespace fs = std::filesystem;
    const fs::path shared = folder.Path() / "shared";
    const fs::path marks = folder.Path() / "marks";
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directories(marks);
    fs::permissions(marks, fs::perms::all);
    const fs::path mark = marks / "ran.txt";
    // A program that leaves a mark when it runs.
    const std::string marking = "#!/bin/sh\necho \"$0\" >> '" + mark.string() + "'\n";
    const fs::path program = shared / "larkwheel-job";
    const std::string uid = std::to_string(OtherAccount::Uid());
    // What lies in the place of the job program, made by the other account or by the user.
    auto plant = [&](bool asOther, const std::function<void()>& make) {
        if (!asOther) {
            make();
            return;
        }
        ASSERT_EQ(OtherAccount::Run([&] {
                      make();
                      return 0;
                  }),
                  0);
    };
    auto writeMarking = [&] {
        std::ofstream(program) << marking;
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    };
    struct Case {
        const char* what;
        fs::perms folderMode;
        bool asOther;
        std::function<void()> make;
        std::string reason;
    };
    const fs::perms sticky = fs::perms::all | fs::perms::sticky_bit;
    const Case cases[] = {
        {"another account's program in a sticky folder", sticky, true, writeMarking,
         program.string() + " belongs to another user (uid " + uid + ")"},
        {"another account's link to the real job program", sticky, true,
         [&] { fs::create_symlink(JobProgram(), program); },
         program.string() + " is reached through the link '" + program.string() +
             "', which another user owns (uid " + uid + ")"},
        {"the user's own program in a folder anyone may change", fs::perms::all, false, writeMarking,
         program.string() + " lies in '" + shared.string() +
             "', which may be changed by others (mode 0777; to mend it: chmod o-w '" + shared.string() +
             "')"},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(shared);
        fs::remove(mark);
        fs::create_directories(shared);
        fs::permissions(shared, test.folderMode);
        plant(test.asOther, test.make);
        const std::string job = AddJob("Planted" + std::to_string(++number), "$a = 1\r\n", {OneOffAt(kDue)});
        auto clock = std::make_shared<ManualClock>(kStart);
        StartScheduler(clock, kUtc, program.string());
        AwaitOnlyOccurrence(job, 0);
        clock->Set(kDue);
        scheduler->Wake();
        StoredOccurrence failed = AwaitOnlyOccurrence(job, 3);
        EXPECT_EQ(failed.description.rfind("The job could not be started. The job program " +
                                               program.string() + " cannot be started: " + test.reason,
                                           0),
                  0u)
            << failed.description;
        StopScheduler();
        EXPECT_FALSE(fs::exists(mark)) << "the program ran: " << TempFolder::Read(mark.string());
    }
}

TEST_F(JobRunStatus, ARunThatIgnoresTheAbortIsKilledAfterTheGracePeriod) {
    // A job program that ignores SIGTERM, as a script's own child might.
    // It says when it ignores it: an abort before that would end it at once.
    const std::string ignoring = folder / "ignoring-term";
    std::string stubborn = folder.Write("stubborn-job", "#!/bin/sh\ntrap '' TERM\n: > '" + ignoring +
                                                            "'\nwhile :; do sleep 1; done\n");
    std::filesystem::permissions(stubborn, std::filesystem::perms::owner_all);
    const std::string job = AddJob("Stubborn", "$a = 1\r\n", {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    StoredOccurrence running = RunUntilExecuting(job, clock, stubborn);
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(ignoring); }));

    const auto asked = std::chrono::steady_clock::now();
    AbortRun(running.runId);
    // The occurrence follows its run while it is being stopped, for the whole grace period.
    AwaitOnlyOccurrence(job, 9);
    StoredOccurrence aborted = AwaitOnlyOccurrence(job, 10);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, SchedulerService::JobRunner::kAbortGrace);
    EXPECT_EQ(aborted.description,
              "Aborted on request; the job did not end within 5 seconds and was killed.");
}

TEST_F(JobRunStatus, StoppingTheServiceAbortsTheRunningJobs) {
    const std::string job = AddJob("Spins", kSpinningScript, {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    RunUntilExecuting(job, clock);
    StopScheduler();
    std::vector<StoredOccurrence> all = Occurrences(job);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].status, 10);
    EXPECT_EQ(all[0].runStatus, 10);
    EXPECT_EQ(all[0].description, "The scheduler service stopped.");
}

TEST_F(JobRunStatus, ACancelledOccurrenceNeverRunsAndIsNotMadeAgain) {
    SetSetting("NumberOfEventsToForecast", "3");
    const std::string job =
        AddJob("Hourly", "$a = 1\r\n", {[](Scheduler::Db::ScheduledItem& rule) { rule.SetHourlyAt(0); }});
    auto clock = std::make_shared<ManualClock>(UtcSeconds(2030, 6, 5, 9, 30));
    StartScheduler(clock, kUtc);
    auto times = [&] {
        std::vector<std::pair<std::int64_t, int>> shown;
        for (const StoredOccurrence& occurrence : Occurrences(job)) {
            shown.emplace_back(occurrence.time, occurrence.status);
        }
        return shown;
    };
    const std::int64_t ten = UtcSeconds(2030, 6, 5, 10, 0);
    ASSERT_TRUE(Eventually([&] {
        return times() ==
               std::vector<std::pair<std::int64_t, int>>{{ten, 0}, {ten + 3600, 0}, {ten + 7200, 0}};
    }));

    CancelOccurrence(Occurrences(job)[0].id);
    // The scheduler hears of the cancel by itself and keeps three pending, past the cancelled one.
    ASSERT_TRUE(Eventually([&] {
        return times() == std::vector<std::pair<std::int64_t, int>>{
                              {ten, 7}, {ten + 3600, 0}, {ten + 7200, 0}, {ten + 10800, 0}};
    }));

    clock->Set(ten + 3600 + 5);
    scheduler->Wake();
    ASSERT_TRUE(Eventually([&] { return Occurrences(job)[1].status == 1; }));
    std::vector<StoredOccurrence> all = Occurrences(job);
    EXPECT_EQ(all[0].status, 7);
    EXPECT_EQ(all[0].runId, "");
    EXPECT_EQ(CountRuns(job), 1);
}

TEST_F(JobRunStatus, OccurrencesDueWhileTheServiceWasDownAreMissedNotRun) {
    const std::string job = AddJob("EveryMinute", "$a = 1\r\n",
                                   {[](Scheduler::Db::ScheduledItem& rule) { rule.SetEveryNMinutes(1); }});
    const std::int64_t start = UtcSeconds(2030, 6, 5, 10, 0) + 30;
    auto clock = std::make_shared<ManualClock>(start);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] { return Occurrences(job).size() == 10; }));
    StopScheduler();

    clock->Set(start + 3600);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] { return Occurrences(job).size() == 20; }));
    std::vector<StoredOccurrence> all = Occurrences(job);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].status, i < 10 ? 8 : 0) << i;
        EXPECT_EQ(all[i].time, i < 10 ? start + 30 + 60 * i : start + 3600 + 30 + 60 * (i - 10)) << i;
    }
    EXPECT_EQ(CountRuns(job), 0);
    ASSERT_TRUE(WakeAndAwaitLook()); // the look that missed them has written its log
    std::vector<StoredLogEntry> log = SchedulerLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const StoredLogEntry& entry) {
                                return entry.type == "Warning" &&
                                       entry.entry.find(
                                           "Job 'EveryMinute' missed 10 occurrences due from ") == 0;
                            }),
              1);
}

TEST_F(JobRunStatus, AnOccurrenceDueWhileItsJobRunsWaitsThenRuns) {
    std::string gate = folder.Write("gate", "wait");
    const std::string script = "While (File.ReadUTF8(\"" + gate + "\") == \"wait\") {\r\n $x = 1\r\n}\r\n";
    const std::string job =
        AddJob("Gated", script, {OneOffAt(kDue), OneOffAt(kDue + 60), OneOffAt(kDue + 120)});
    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] { return Occurrences(job).size() == 3; }));
    auto statuses = [&] {
        std::vector<int> shown;
        for (const StoredOccurrence& occurrence : Occurrences(job)) {
            shown.push_back(occurrence.status);
        }
        return shown;
    };

    clock->Set(kDue);
    scheduler->Wake();
    ASSERT_TRUE(Eventually([&] { return statuses() == std::vector<int>{6, 0, 0}; }));
    clock->Set(kDue + 60);
    scheduler->Wake();
    ASSERT_TRUE(Eventually([&] { return statuses() == std::vector<int>{6, 4, 0}; }));
    // One occurrence waits per job; a third one due meanwhile is missed.
    clock->Set(kDue + 120);
    scheduler->Wake();
    ASSERT_TRUE(Eventually([&] { return statuses() == std::vector<int>{6, 4, 8}; }));

    std::ofstream(gate, std::ios::trunc) << "go";
    ASSERT_TRUE(Eventually([&] { return statuses() == std::vector<int>{1, 1, 8}; }));
    std::vector<StoredOccurrence> all = Occurrences(job);
    EXPECT_EQ(all[1].invoked, kDue + 120);
    EXPECT_EQ(all[1].runStatus, 1);
    EXPECT_EQ(CountRuns(job), 2);
    EXPECT_TRUE(LogShows("Info", "Job 'Gated' is still running; its occurrence due at "));
    EXPECT_TRUE(LogShows("Warning", "Job 'Gated' missed its occurrence due at "));
}

} // namespace

namespace {

TEST_F(JobRunStatus, ALateAbortOrCancelLeavesAnEndedRunOrAStartedOccurrenceAsItIs) {
    const std::string quick = AddJob("Quick", "$a = 1\r\n", {OneOffAt(kDue)});
    const std::string spins = AddJob("Spins", kSpinningScript, {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc);
    AwaitOnlyOccurrence(quick, 0);
    AwaitOnlyOccurrence(spins, 0);
    clock->Set(kDue);
    scheduler->Wake();
    StoredOccurrence succeeded = AwaitOnlyOccurrence(quick, 1);
    StoredOccurrence running = AwaitOnlyOccurrence(spins, 6);

    // As the front end would send them after its last look showed "Executing" and "Scheduled".
    AbortRun(succeeded.runId);
    CancelOccurrence(running.id);
    std::vector<StoredOccurrence> quickNow = Occurrences(quick);
    ASSERT_EQ(quickNow.size(), 1u);
    EXPECT_EQ(quickNow[0].status, 1);
    EXPECT_EQ(quickNow[0].runStatus, 1);
    EXPECT_EQ(quickNow[0].description, "The script ran to its end.");
    std::vector<StoredOccurrence> spinsNow = Occurrences(spins);
    ASSERT_EQ(spinsNow.size(), 1u);
    EXPECT_EQ(spinsNow[0].status, 6);
    EXPECT_EQ(spinsNow[0].runStatus, 6);

    // The run that still runs is aborted as asked; the ended one stays as it ended.
    AbortRun(running.runId);
    AwaitOnlyOccurrence(spins, 10);
    EXPECT_EQ(Occurrences(quick)[0].runStatus, 1);
}

// How many programs of its own a stand-in for a leftover job program waits for. A SIGKILL sent to a
// process group ends its members one by one as each gets a processor: with many, on a busy machine,
// some often outlive the leader for a while.
constexpr int kLeftoverSleeps = 64;

// A stand-in for a job program that a killed service left running: a process group led by a shell
// that has `argument` on its command line and waits for programs of its own, sleeps of `seconds`.
Platform::ProcessId StartLeftover(const std::string& argument, const std::string& seconds) {
    std::string refusal;
    return Platform::StartOwnProgramGroup(
        "/bin/sh",
        {"-c",
         "for i in $(seq " + std::to_string(kLeftoverSleeps) + "); do sleep " + seconds + " & done; wait",
         argument},
        "", refusal);
}

TEST_F(JobRunStatus, AJobProgramLeftRunningIsEndedBeforeItsRunIsSettled) {
    const std::string job = AddJob("Left", "$a = 1\r\n", {OneOffAt(kDue)});
    const std::string runsFolder = service->Data().folder + "/runs";
    const std::string marker = std::to_string(std::random_device{}() % 1000000);
    const std::string leftoverSleep = "4000." + marker;
    const std::string strangerSleep = "4001." + marker;
    Platform::ProcessId leftover =
        StartLeftover(SchedulerService::JobProcess::ScriptFileOf(runsFolder, "RUN" + marker), leftoverSleep);
    // A process whose id a run records but that is not that run's job program stays.
    Platform::ProcessId stranger = StartLeftover("/elsewhere/RUN2" + marker + ".larkwheel", strangerSleep);
    ASSERT_GT(leftover, 0);
    ASSERT_GT(stranger, 0);
    // Each shell has started its sleeps, which have the seconds as an argument of their own.
    const std::string sleepProgram("sleep\0", 6);
    ASSERT_TRUE(Eventually([&] {
        return CountProcessesWithArgument(sleepProgram + leftoverSleep) == kLeftoverSleeps &&
               CountProcessesWithArgument(sleepProgram + strangerSleep) == kLeftoverSleeps;
    }));
    for (auto [run, process] : {std::pair{"RUN" + marker, leftover}, std::pair{"RUN2" + marker, stranger}}) {
        mainReader->Execute("INSERT INTO JobInstances VALUES ('" + run + "','" + job + "'," +
                            std::to_string(kStart - 600) + ",0,6,'Running as process " +
                            std::to_string(process) + ".')");
    }

    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc);
    auto settled = [&](const std::string& run) {
        SchedulerService::SqlStatement query(
            *mainReader, "SELECT JobInstanceStatus FROM JobInstances WHERE JobInstanceID=?");
        return query.Bind(1, run).Step() && query.Int(0) == 3;
    };
    ASSERT_TRUE(Eventually([&] { return settled("RUN" + marker) && settled("RUN2" + marker); }));
    // Ended with all it started before the run was settled, so no new run of the job can meet it.
    EXPECT_FALSE(ProcessWithArgumentRuns(leftoverSleep)) << DescribeProcessesWithArgument(leftoverSleep);
    EXPECT_TRUE(ProcessWithArgumentRuns(strangerSleep));
    EXPECT_EQ(Platform::WaitForProcess(leftover), 128 + 9);
    Platform::SignalProcessGroup(stranger, Platform::StopSignal::Kill);
    Platform::WaitForProcess(stranger);
    KillProcessesWithArgument(leftoverSleep);
}

} // namespace

namespace {

// The process id of a run's job program, from the description of the run while it executes.
Platform::ProcessId JobProgramOf(const StoredOccurrence& running) {
    const std::string prefix = "Running as process ";
    return running.description.rfind(prefix, 0) == 0 ? std::stoi(running.description.substr(prefix.size()))
                                                     : -1;
}

// A job program that a signal ends cannot end what its script started: the service, their
// subreaper, ends all of it before the run is settled, so the job's next run starts alone.
TEST_F(JobRunStatus, WhatAKilledJobProgramLeftEndsBeforeItsRunIsSettled) {
    const std::string marker = std::to_string(std::random_device{}() % 1000000);
    const std::string doubleForked = "4000." + marker;
    const std::string ownSession = "4001." + marker;
    const std::string ignoresTerm = "4002." + marker;
    const std::string forker = folder.Write("fork.sh", "/bin/sleep " + doubleForked + " &\n");
    const std::string ignorer =
        folder.Write("ignore.sh", "trap '' TERM\nexec /bin/sleep " + ignoresTerm + "\n");
    const std::string started = folder / "started";
    // The first run starts the three and runs on; the second finds the mark and ends at once.
    const std::string job = AddJob("Leaves",
                                   "If (File.Exists(\"" + started +
                                       "\")) {\r\n $a = 1\r\n} Else {\r\n"
                                       " File.WriteUTF8(\"" +
                                       started +
                                       "\", \"x\")\r\n"
                                       " System.Run(\"/bin/sh\", \"" +
                                       forker + "\", \"\", false)\r\n" + SleepInOwnSessionLine(ownSession) +
                                       " System.Run(\"/bin/sh\", \"" + ignorer + "\", \"\", false)\r\n" +
                                       kSpinningScript + "}\r\n",
                                   {OneOffAt(kDue), OneOffAt(kDue + 60)});
    const std::string sleepProgram("sleep\0", 6);
    auto allRun = [&] {
        for (const std::string& seconds : {doubleForked, ownSession, ignoresTerm}) {
            if (!ProcessWithArgumentRuns(sleepProgram + seconds)) {
                return false;
            }
        }
        return true;
    };
    auto noneRuns = [&] {
        return !ProcessWithArgumentRuns(doubleForked) && !ProcessWithArgumentRuns(ownSession) &&
               !ProcessWithArgumentRuns(ignoresTerm);
    };
    auto occurrence = [&](size_t index) {
        std::vector<StoredOccurrence> all = Occurrences(job);
        std::sort(all.begin(), all.end(),
                  [](const StoredOccurrence& a, const StoredOccurrence& b) { return a.time < b.time; });
        return all.size() == 2 ? all[index] : StoredOccurrence{};
    };
    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] { return occurrence(0).time == kDue && occurrence(0).status == 0; }));
    clock->Set(kDue);
    scheduler->Wake();
    ASSERT_TRUE(Eventually([&] { return occurrence(0).status == 6; }));
    const Platform::ProcessId jobProgram = JobProgramOf(occurrence(0));
    ASSERT_GT(jobProgram, 0) << occurrence(0).description;
    ASSERT_TRUE(Eventually(allRun)) << "the script did not start its three programs";

    ::kill(jobProgram, SIGKILL);
    StoredOccurrence ended;
    ASSERT_TRUE(Eventually([&] { return (ended = occurrence(0)).status == 3; }));
    // Gone by the time the run is settled, not later.
    EXPECT_TRUE(noneRuns()) << DescribeProcessesWithArgument(marker);
    EXPECT_EQ(ended.runStatus, 3);
    EXPECT_EQ(ended.description, "The run was cut short: its job program was ended by signal 9.");
    EXPECT_TRUE(LogShows("Error", "Job 'Leaves' failed: The run was cut short"));

    clock->Set(kDue + 60);
    scheduler->Wake();
    ASSERT_TRUE(Eventually([&] { return occurrence(1).status == 1; }));
    EXPECT_EQ(occurrence(1).description, "The script ran to its end.");
    EXPECT_EQ(CountRuns(job), 2);
    for (const std::string& seconds : {doubleForked, ownSession, ignoresTerm}) {
        KillProcessesWithArgument(seconds);
    }
}

// A script's failure can quote a whole document: its run and its log entry keep the beginning,
// marked as cut, so that the views can still load them.
TEST_F(JobRunStatus, AHugeFailureTextIsStoredCutWithAMark) {
    const std::string job =
        AddJob("Deep",
               "$a = \"<a>" + std::string(100, 'a') + "\"\r\n$b = String.Replace($a, \"a\", \"" +
                   std::string(90, 'a') + "\")\r\n$c = String.Replace($b, \"a\", \"" + std::string(40, 'b') +
                   "\")\r\n$d = Xml.OpenXmlDocument($c)\r\n",
               {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc);
    AwaitOnlyOccurrence(job, 0);
    clock->Set(kDue);
    scheduler->Wake();
    const StoredOccurrence failed = AwaitOnlyOccurrence(job, 3);
    const std::string mark = "... [cut: ";
    const auto isCut = [&](const std::string& text) {
        return text.size() <= SchedulerService::kStoredTextLimit && text.size() > 60000 &&
               text.find(mark) != std::string::npos && text.back() == ']' &&
               text.find("bytes in all]", text.find(mark)) != std::string::npos;
    };
    EXPECT_EQ(failed.description.rfind("input ended before all started tags were ended", 0), 0u)
        << failed.description.substr(0, 200);
    EXPECT_TRUE(isCut(failed.description)) << failed.description.size() << " bytes, ending "
                                           << failed.description.substr(failed.description.size() - 60);
    ASSERT_TRUE(LogShows("Error", "Job 'Deep' failed: input ended"));
    for (const StoredLogEntry& entry : SchedulerLog()) {
        if (entry.entry.rfind("Job 'Deep' failed", 0) == 0) {
            EXPECT_TRUE(isCut(entry.entry)) << entry.entry.size() << " bytes";
        }
    }
}

// A request past the channel's limit is refused with a failure document; the channel serves on,
// and a job that runs meanwhile ends as it would have.
TEST_F(JobRunStatus, ARequestPastTheLimitIsRefusedAndTheRunningJobEndsNormally) {
    const std::string go = folder / "go";
    const std::string waiter = folder.Write("wait.sh", "while [ ! -e '" + go + "' ]; do sleep 0.05; done\n");
    const std::string job =
        AddJob("Waits", "System.Run(\"/bin/sh\", \"" + waiter + "\")\r\n", {OneOffAt(kDue)});
    auto clock = std::make_shared<ManualClock>(kStart);
    RunUntilExecuting(job, clock);

    Scheduler::SharedMem::Client channel = ChannelExchangeParts::ClientOf(instance, false);
    struct Case {
        size_t size;
        bool refused;
    };
    constexpr size_t kLimit = Scheduler::SharedMem::kMaxRequestBytes;
    for (const Case& test : {Case{kLimit, false}, Case{kLimit + 1, true}, Case{size_t(3) << 30, true}}) {
        SCOPED_TRACE(test.size);
        size_t taken = 0;
        std::vector<char> response;
        channel.TransactWritten(
            [&](char* out, size_t capacity) {
                const size_t chunk = std::min(capacity, test.size - taken);
                std::memset(out, 'x', chunk);
                taken += chunk;
                return chunk;
            },
            response);
        const std::string answer(response.begin(), response.end());
        EXPECT_NE(answer.find("status=\"failure\""), std::string::npos) << answer.substr(0, 300);
        EXPECT_EQ(answer.find("The request is larger than the 64 MiB the scheduler service takes.") !=
                      std::string::npos,
                  test.refused)
            << answer.substr(0, 300);
        // The client sends no more than it must for the service to see it past the limit.
        EXPECT_LE(taken, kLimit + static_cast<size_t>(Scheduler::SharedMem::kMaxChunk));
    }
    EXPECT_NE(Exchange(instance, "<request><statement><![CDATA[SELECT 7 AS Seven]]></statement></request>")
                  .find("<Seven><![CDATA[7]]></Seven>"),
              std::string::npos)
        << "the channel serves on";

    folder.Write("go", "");
    const StoredOccurrence ended = AwaitOnlyOccurrence(job, 1);
    EXPECT_EQ(ended.description, "The script ran to its end.");
}

} // namespace
