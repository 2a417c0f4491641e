// What a trivial scheduled run costs: the job program started on the script `$a = 1` over and over,
// one run at a time, beside /bin/true started the same way, which is the floor of starting any
// program on this computer.
//
//   job_start_bench [<runs>=200] [<job program>=the build's larkwheel-job]
//
// Prints, for each program, the processor time of one run (user and system, as the kernel counts
// it for the ended child) as minimum / median / mean, the median of its page faults (the pages the
// kernel had to map or copy for it, which a busy computer does not change), and the wall time per
// run. A second job program, e.g. one built from another version, is measured in place of the
// build's own. On a computer that
// other work shares, the minimum and the median say more than the mean; the ratio to /bin/true says
// more than either.
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Figures {
    double minimum;
    double median;
    double mean;
    long medianPageFaults;
    double wallPerRun;
};

// What the kernel counted for one ended child.
struct RunCost {
    double processorMilliseconds;
    long pageFaults;
};

// Processor time of one ended child, in milliseconds, and its page faults; negative time when it could
// not be started or failed.
// `fresh` is removed first: the service gives every run a result file of its own, and replacing an
// existing file costs the file system a flush that a run never pays.
RunCost RunOnce(const std::vector<std::string>& command, const std::string& fresh) {
    std::filesystem::remove(fresh);
    std::vector<char*> argv;
    for (const std::string& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return {-1, 0};
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {-1, 0};
    }
    return {(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
            usage.ru_minflt + usage.ru_majflt};
}

bool Measure(const std::vector<std::string>& command, const std::string& fresh, int runs, Figures& figures) {
    std::vector<double> times;
    std::vector<long> faults;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < runs; ++run) {
        const RunCost cost = RunOnce(command, fresh);
        if (cost.processorMilliseconds < 0) {
            return false;
        }
        times.push_back(cost.processorMilliseconds);
        faults.push_back(cost.pageFaults);
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    std::sort(times.begin(), times.end());
    std::sort(faults.begin(), faults.end());
    figures = {times.front(), times[times.size() / 2],
               std::accumulate(times.begin(), times.end(), 0.0) / times.size(), faults[faults.size() / 2],
               wall.count() / runs};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::stoi(argv[1]) : 200;
    const std::string jobProgram = argc > 2 ? argv[2] : LARKWHEEL_BINARY_DIR "/bin/larkwheel-job";
    TempFolder folder;
    const std::string script = folder.Write("trivial.larkwheel", "$a = 1\r\n");
    // The job program runs only a script no one else may read or change.
    std::filesystem::permissions(script,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string result = folder / "result";
    const std::vector<std::vector<std::string>> commands = {
        {"/bin/true"},
        {jobProgram, script, result},
    };
    std::printf(
        "| program | processor time per run, min / median / mean | page faults per run, median | wall time "
        "per run |\n|---|---|---|---|\n");
    for (const std::vector<std::string>& command : commands) {
        Figures figures{};
        if (!Measure(command, result, runs, figures)) {
            std::fprintf(stderr, "job_start_bench: %s could not be run\n", command[0].c_str());
            return 1;
        }
        std::printf("| %s | %.2f / %.2f / %.2f ms | %ld | %.2f ms |\n",
                    std::filesystem::path(command[0]).filename().c_str(), figures.minimum, figures.median,
                    figures.mean, figures.medianPageFaults, figures.wallPerRun);
    }
    return 0;
}
