/*
 * Lowers this process's soft address-space limit and keeps the limit from before the first
 * lowering in file-level state. RestoreAddressSpaceLimitOf sets that kept limit on a child through
 * prlimit.
 */
#include "platform/processes/ProcessLimits.h"

#include <atomic>
#include <sys/resource.h>

namespace Platform {

namespace {

// The limit before LimitAddressSpace, for the programs this process starts.
std::atomic<bool> limited{false};
rlimit originalLimit{};

} // namespace

bool LimitAddressSpace(uint64_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) {
        return false;
    }
    // Only the first successful call records the original limit; later calls leave it unchanged.
    if (!limited) {
        originalLimit = limit;
    }
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || bytes < limit.rlim_max ? bytes : limit.rlim_max;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        return false;
    }
    limited = true;
    return true;
}

void RestoreAddressSpaceLimitOf(int child) {
    if (limited) {
        ::prlimit(child, RLIMIT_AS, &originalLimit, nullptr);
    }
}

} // namespace Platform
