// The scheduler at scale: N active jobs, each with an every-minute rule and the script `$a = 1`, on
// a data folder and channel instance of the bench's own, run by the real scheduler and the real job
// program for a few minutes of a clock set a little before a minute boundary (real speed, offset).
//
//   scheduler_scale_bench <jobs> [<minutes>=3] [<slots>=0, the default] [<script>=$a = 1]
//
// A script that waits, such as $r = System.Run("/bin/sleep", "0.5", "", true), shows how the slots
// serve runs that mostly wait.
//
// Prints one table row: start-up until N x 10 occurrences are planned, start delay (StartedAt - due)
// median / p95 / max, missed and queued counts, starts per second while a minute's runs start,
// service CPU per minute and per run (without the bench's own sampling), run CPU per minute and per
// run, peak children and zombies, peak RSS, and how long the scheduler took to stop. Below it, the
// load average before and after, and what /bin/true started one at a time costs right after the
// measured minutes: processor time grows with the machine's load (on a busy virtual machine ten
// times over), so a run's figures say most beside that floor.
#include "data/db/ScriptBase64.h"
#include "helpers/TextConversion.h"
#include "service/core/SchedulerDatabase.h"
#include "service/core/Service.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/JobScheduler.h"
#include "service/schedule/SqlStatement.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace SchedulerService;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The computer's clock moved by a fixed offset.
class OffsetClock final : public Clock {
public:
    explicit OffsetClock(std::int64_t start) : offset_(start - Exact()) {}
    std::int64_t Now() const override { return static_cast<std::int64_t>(std::floor(Exact() + offset_)); }
    std::chrono::milliseconds RealTimeUntil(std::int64_t instant) const override {
        double seconds = static_cast<double>(instant) - (Exact() + offset_);
        return std::chrono::milliseconds(seconds <= 0 ? 0 : static_cast<long>(std::ceil(seconds * 1000)));
    }
    std::chrono::milliseconds Elapsed() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch());
    }

private:
    static double Exact() {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    double offset_;
};

class UtcZone final : public TimeZone {
public:
    std::optional<std::int64_t> UtcOffsetAt(std::int64_t) const override { return 0; }
};

void AddJobs(const std::string& mainDatabase, int count, const std::string& text) {
    SqliteConnection db(mainDatabase);
    db.Execute("BEGIN");
    const std::string script = Larkwheel::Helper::WideToUtf8(
        Scheduler::Db::EncodeScript(Larkwheel::Helper::Utf8ToWide(text) + u"\r\n"));
    SqlStatement job(db, "INSERT INTO Jobs(JobID,JobName,JobLarkwheelSource,IsActive) VALUES (?,?,?,1)");
    SqlStatement rule(db, "INSERT INTO ScheduledItems VALUES (?,?,1,'every minute',-1,-1,0,-1,-1,0,-1,-1,0,"
                          "-1,-1,0,0,59,1,1,1,1,1,1,1,1,0)");
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(i);
        job.Rewind();
        job.Bind(1, "J" + id).Bind(2, "Job " + id).Bind(3, script).Run();
        rule.Rewind();
        rule.Bind(1, "R" + id).Bind(2, "J" + id).Run();
    }
    db.Execute("COMMIT");
}

std::int64_t Scalar(SqliteConnection& db, const std::string& sql) {
    SqlStatement query(db, sql.c_str());
    return query.Step() ? query.Int64(0) : 0;
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time of the calling thread: the bench's sampling, which is no part of the service.
double ThreadCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

// "" when the file is gone (its process ended) or cannot be read.
std::string ReadFile(const std::string& path) {
    try {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    } catch (const std::exception&) {
        return "";
    }
}

// Children of this process alive and ended-but-unreaped, sampled from /proc.
struct ChildCount {
    int live = 0;
    int zombies = 0;
};

ChildCount CountChildren() {
    ChildCount count;
    const std::string self = std::to_string(getpid());
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue; // not a process
        }
        std::string stat = ReadFile(entry.path().string() + "/stat");
        std::string::size_type close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size()) {
            continue;
        }
        char state = stat[close + 2];
        std::string::size_type ppidStart = close + 4;
        std::string ppid = stat.substr(ppidStart, stat.find(' ', ppidStart) - ppidStart);
        if (ppid == self) {
            (state == 'Z' ? count.zombies : count.live)++;
        }
    }
    return count;
}

// The processor time of /bin/true started and reaped one at a time, median of `runs`, in ms.
double TrueCpuMs(int runs) {
    std::vector<double> times;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    for (int i = 0; i < runs; ++i) {
        pid_t child = 0;
        if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
            continue;
        }
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child) {
            times.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
        }
    }
    if (times.empty()) {
        return -1;
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double LoadAverage() {
    double load = -1;
    getloadavg(&load, 1);
    return load;
}

long PeakRssKb() {
    std::string status = ReadFile("/proc/self/status");
    std::string::size_type at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::stol(status.substr(at + 6));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: scheduler_scale_bench <jobs> [<minutes>] [<slots>, 0 for the default] [<script>]"
                  << std::endl;
        return 2;
    }
    const int jobs = std::stoi(argv[1]);
    const int minutes = argc > 2 ? std::stoi(argv[2]) : 3;
    TempFolder folder;
    Service service(
        ServiceOptions{folder / "data", Larkwheel::Helper::Utf8ToWide(ServiceProcess::UniqueInstance())});
    service.Start();
    const DataFolder& data = service.Data();
    AddJobs(data.mainDatabase, jobs, argc > 4 ? argv[4] : "$a = 1");
    SqliteConnection reader(data.mainDatabase);
    if (argc > 3 && std::string(argv[3]) != "0") {
        reader.Execute("INSERT INTO Settings VALUES ('S1','MaxConcurrentJobs','" + std::string(argv[3]) +
                       "')");
    }

    // Ten seconds before a minute boundary, far from today, so that nothing is missed at start.
    const std::int64_t start = 1900000000 - 1900000000 % 60 + 50;
    const std::int64_t end = start + 10 + 60 * minutes;
    OffsetClock clock(start);
    UtcZone zone;
    JobScheduler scheduler(SchedulerOptions{data.mainDatabase, data.logDatabase, data.folder + "/runs",
                                            LARKWHEEL_BINARY_DIR "/bin/larkwheel-job"},
                           clock, zone);
    const auto startedAt = SteadyClock::now();
    scheduler.Start();
    double planned = -1;
    while (planned < 0) {
        if (Scalar(reader, "SELECT COUNT(*) FROM ExpandedScheduledItems WHERE Status=0") >= jobs * 10) {
            planned = std::chrono::duration<double>(SteadyClock::now() - startedAt).count();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const double loadBefore = LoadAverage();
    const double serviceCpu = CpuSeconds(RUSAGE_SELF);
    const double samplingCpu = ThreadCpuSeconds();
    const double runCpu = CpuSeconds(RUSAGE_CHILDREN);
    ChildCount peak;
    while (clock.Now() < end) {
        ChildCount now = CountChildren();
        peak.live = std::max(peak.live, now.live);
        peak.zombies = std::max(peak.zombies, now.zombies);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::int64_t queuedAtEnd =
        Scalar(reader, "SELECT COUNT(*) FROM ExpandedScheduledItems WHERE Status=4");
    const std::int64_t pendingPastMinute = Scalar(
        reader, "SELECT COUNT(*) FROM ExpandedScheduledItems WHERE Status IN (0,4) AND OccurrenceDateTime<" +
                    std::to_string(clock.Now() - 60));
    const auto stopAsked = SteadyClock::now();
    scheduler.Stop();
    const double stopSeconds = std::chrono::duration<double>(SteadyClock::now() - stopAsked).count();
    const double serviceCpuPerMinute =
        (CpuSeconds(RUSAGE_SELF) - serviceCpu - (ThreadCpuSeconds() - samplingCpu)) / minutes;
    const double runCpuPerMinute = (CpuSeconds(RUSAGE_CHILDREN) - runCpu) / minutes;
    const double loadAfter = LoadAverage();
    const double trueCpuMs = TrueCpuMs(50);

    // The occurrences due in the measured minutes.
    const std::string window = " FROM ExpandedScheduledItems WHERE OccurrenceDateTime>" +
                               std::to_string(start) + " AND OccurrenceDateTime<" + std::to_string(end - 10);
    std::vector<std::int64_t> delays;
    SqlStatement query(reader, ("SELECT InvokedDateTime-OccurrenceDateTime" + window +
                                " AND JobInstanceID IS NOT NULL ORDER BY 1")
                                   .c_str());
    while (query.Step()) {
        delays.push_back(query.Int64(0));
    }
    auto at = [&](double share) {
        return delays.empty()
                   ? -1
                   : delays[std::min(delays.size() - 1, static_cast<size_t>(share * delays.size()))];
    };
    const std::int64_t missed = Scalar(reader, "SELECT COUNT(*)" + window + " AND Status=8");
    const std::int64_t due = Scalar(reader, "SELECT COUNT(*)" + window);
    // Starts per second while a minute's runs were being started: from the due time to the second
    // of the minute's last start.
    SqlStatement burst(reader, ("SELECT COUNT(*),MAX(InvokedDateTime)-OccurrenceDateTime+1" + window +
                                " AND JobInstanceID IS NOT NULL GROUP BY OccurrenceDateTime")
                                   .c_str());
    std::int64_t burstRuns = 0;
    std::int64_t burstSeconds = 0;
    while (burst.Step()) {
        burstRuns += burst.Int64(0);
        burstSeconds += burst.Int64(1);
    }
    const double runsPerSecond = burstSeconds > 0 ? static_cast<double>(burstRuns) / burstSeconds : 0;
    const double cpuPerRun = delays.empty() ? 0 : runCpuPerMinute * minutes / delays.size();
    const double serviceCpuPerRun = delays.empty() ? 0 : serviceCpuPerMinute * minutes / delays.size();

    std::printf("| N | planned N x 10 | delay median / p95 / max | started / missed / due | queued at end | "
                "pending past a minute | starts/s while starting | service CPU/min (per run) | runs CPU/min "
                "(per run) | "
                "peak children / zombies | peak RSS | stop |\n");
    std::printf(
        "| %d | %.2f s | %lld / %lld / %lld s | %zu / %lld / %lld | %lld | %lld | %.0f | %.1f s (%.1f ms) | "
        "%.1f s (%.1f "
        "ms) | %d / %d | %ld MB | %.2f s |\n",
        jobs, planned, static_cast<long long>(at(0.5)), static_cast<long long>(at(0.95)),
        static_cast<long long>(delays.empty() ? -1 : delays.back()), delays.size(),
        static_cast<long long>(missed), static_cast<long long>(due), static_cast<long long>(queuedAtEnd),
        static_cast<long long>(pendingPastMinute), runsPerSecond, serviceCpuPerMinute,
        serviceCpuPerRun * 1000, runCpuPerMinute, cpuPerRun * 1000, peak.live, peak.zombies,
        PeakRssKb() / 1024, stopSeconds);
    std::printf(
        "load average %.1f before, %.1f after; /bin/true right after: %.2f ms of CPU (median of 50)\n",
        loadBefore, loadAfter, trueCpuMs);
    service.Stop();
    return 0;
}
