#pragma once

#include "platform/processes/ProcessLimits.h"

#include <cstdint>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

// Caps the address space of this process (RLIMIT_AS) at its present size plus `headroom` bytes
// while the object lives, so that a test can show that a reader stops at its own limit long before
// memory runs out, as it would under the job program's limit. The address sanitizer reserves far
// more address space than any cap a test could set: there the cap is left off.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(uint64_t headroom) {
        getrlimit(RLIMIT_AS, &saved_);
        if (Platform::kAddressSanitizerBuild) {
            return;
        }
        uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages; // the first figure: the whole address space
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + headroom);
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved_{};
};
