#include "platform/processes/Descendants.h"

#include "platform/processes/ProcFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace Platform {

namespace {

// How long ending the descendants waits for a killed child to end before it looks at /proc again.
constexpr std::chrono::milliseconds kLookAgainAfter{1};

// Fields of a process's "pid (name) state ppid ..." line in /proc, by their number in proc(5).
constexpr int kParentField = 4;
constexpr int kStartTimeField = 22;

// The numeric field `field` (4 or later) of the process's line in /proc (the name may hold blanks
// and parentheses); nothing when the process has ended meanwhile.
std::optional<std::uint64_t> StatField(const std::string& process, int field) {
    const std::string stat = ReadProcFile("/proc/" + process + "/stat");
    std::string::size_type at = stat.rfind(')');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // The state is field 3, the first after the name.
    for (int skipped = 2; skipped < field; ++skipped) {
        at = stat.find(' ', at + 1);
        if (at == std::string::npos) {
            return std::nullopt;
        }
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(stat.c_str() + at + 1, &end, 10);
    if (end == stat.c_str() + at + 1) {
        return std::nullopt;
    }
    return value;
}

// The parent of a process; 0 when the process has ended meanwhile.
ProcessId ParentOf(const std::string& process) {
    return static_cast<ProcessId>(StatField(process, kParentField).value_or(0));
}

// Every process of the system by its parent.
std::unordered_multimap<ProcessId, ProcessId> ChildrenByParent() {
    std::unordered_multimap<ProcessId, ProcessId> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return children;
    }
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue; // not a process
        }
        if (const ProcessId parent = ParentOf(name); parent > 0) {
            children.emplace(parent, static_cast<ProcessId>(std::stol(name)));
        }
    }
    ::closedir(proc);
    return children;
}

// Whether this process has a child, living or ended and not yet reaped. Without one it has no
// descendants at all: as their subreaper it inherits every orphan below it.
bool HasChildren() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT | __WALL) == 0 || errno != ECHILD;
}

// Reaps every child that has ended; whether there was one.
bool ReapEndedChildren() {
    bool reaped = false;
    for (;;) {
        int status = 0;
        const pid_t child = ::waitpid(-1, &status, WNOHANG | __WALL);
        if (child > 0) {
            reaped = true;
        } else if (child == 0 || errno != EINTR) {
            return reaped;
        }
    }
}

// The descendants of `ancestor` among the processes by their parent; parents before children.
std::vector<ProcessId> DescendantsIn(const std::unordered_multimap<ProcessId, ProcessId>& children,
                                     ProcessId ancestor) {
    std::vector<ProcessId> descendants;
    auto addChildrenOf = [&](ProcessId parent) {
        const auto [first, last] = children.equal_range(parent);
        for (auto child = first; child != last; ++child) {
            descendants.push_back(child->second);
        }
    };
    addChildrenOf(ancestor);
    for (size_t next = 0; next < descendants.size(); ++next) {
        addChildrenOf(descendants[next]);
    }
    return descendants;
}

} // namespace

bool BecomeSubreaper() {
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

std::vector<ProcessId> FindDescendants(ProcessId ancestor) {
    return DescendantsIn(ChildrenByParent(), ancestor);
}

std::optional<std::uint64_t> ProcessStartTicks(ProcessId id) {
    return StatField(std::to_string(id), kStartTimeField);
}

void EndOrphansOf(ProcessId endedChild, const std::function<bool(ProcessId)>& startedHere) {
    const std::optional<std::uint64_t> since = ProcessStartTicks(endedChild);
    if (!since) {
        return;
    }
    const ProcessId self = ::getpid();
    for (;;) {
        const std::unordered_multimap<ProcessId, ProcessId> children = ChildrenByParent();
        std::vector<ProcessId> orphans;
        const auto [first, last] = children.equal_range(self);
        for (auto child = first; child != last; ++child) {
            const ProcessId id = child->second;
            const std::optional<std::uint64_t> started = ProcessStartTicks(id);
            if (id != endedChild && started && *started >= *since && !startedHere(id)) {
                orphans.push_back(id);
            }
        }
        if (orphans.empty()) {
            return;
        }
        for (const ProcessId orphan : orphans) {
            // Its descendants first: once it is gone they are handed over, and found at the next look.
            for (const ProcessId descendant : DescendantsIn(children, orphan)) {
                ::kill(descendant, SIGKILL);
            }
            ::kill(orphan, SIGKILL);
        }
        bool reaped = false;
        for (const ProcessId orphan : orphans) {
            int status = 0;
            while (true) {
                const pid_t result = ::waitpid(orphan, &status, WNOHANG | __WALL);
                if (result >= 0 || errno != EINTR) {
                    reaped |= result > 0;
                    break;
                }
            }
        }
        if (!reaped) {
            std::this_thread::sleep_for(kLookAgainAfter);
        }
    }
}

void EndDescendants() {
    const ProcessId self = ::getpid();
    // Most runs start no program: they end without reading every process of the system.
    while (HasChildren()) {
        for (const ProcessId descendant : FindDescendants(self)) {
            ::kill(descendant, SIGKILL);
        }
        // Never a wait for a child without a time limit: another thread may reap the killed one first
        // (a script waiting for its program) and leave only a child that was started or handed
        // over after the look, which nothing has killed. Without a child to reap, look again soon.
        if (!ReapEndedChildren()) {
            std::this_thread::sleep_for(kLookAgainAfter);
        }
    }
}

} // namespace Platform
