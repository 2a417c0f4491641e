#include "platform/Descendants.h"

#include "platform/ProcFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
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

// The parent of a process as its "pid (name) state ppid ..." line in /proc tells it (the name may
// hold blanks and parentheses); 0 when the process has ended meanwhile.
ProcessId ParentOf(const std::string& process) {
    const std::string stat = ReadProcFile("/proc/" + process + "/stat");
    const std::string::size_type close = stat.rfind(')');
    if (close == std::string::npos || close + 4 > stat.size()) {
        return 0;
    }
    return static_cast<ProcessId>(std::strtol(stat.c_str() + close + 4, nullptr, 10));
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

} // namespace

bool BecomeSubreaper() {
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

std::vector<ProcessId> FindDescendants(ProcessId ancestor) {
    const std::unordered_multimap<ProcessId, ProcessId> children = ChildrenByParent();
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
