#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace Larkwheel {

// How many items of a line being reduced have each priority, so that the highest one is found
// without a scan of the line: the reduction of the check and the compiler of the steps both take
// the leftmost item of the highest priority at every step.
class PriorityCounts {
public:
    void Count(int32_t priority) {
        if (IsCommon(priority)) {
            ++commonCounts_[static_cast<size_t>(priority)];
            highestCommon_ = std::max(highestCommon_, priority);
        } else {
            ++otherCounts_[priority];
        }
    }
    void Forget(int32_t priority) {
        if (IsCommon(priority)) {
            --commonCounts_[static_cast<size_t>(priority)];
            return;
        }
        auto count = otherCounts_.find(priority);
        if (--count->second == 0) {
            otherCounts_.erase(count);
        }
    }
    // The highest priority counted; at least one item must be counted.
    int32_t Highest() {
        if (!otherCounts_.empty() && otherCounts_.rbegin()->first >= kCommonPriorities) {
            return otherCounts_.rbegin()->first;
        }
        // No common priority rises while a line is reduced except through Count, so the highest
        // one only needs to be looked for downwards from where it was.
        while (highestCommon_ >= 0 && commonCounts_[static_cast<size_t>(highestCommon_)] == 0) {
            --highestCommon_;
        }
        return highestCommon_ >= 0 ? highestCommon_ : otherCounts_.rbegin()->first;
    }

private:
    // The expression classes use the priorities 0 to 9; others are counted apart.
    static constexpr int32_t kCommonPriorities = 16;
    static bool IsCommon(int32_t priority) { return priority >= 0 && priority < kCommonPriorities; }

    std::array<uint32_t, kCommonPriorities> commonCounts_{};
    int32_t highestCommon_ = -1;
    std::map<int32_t, size_t> otherCounts_;
};

} // namespace Larkwheel
