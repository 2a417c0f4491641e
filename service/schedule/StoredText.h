#pragma once

#include "helpers/TextCut.h"

#include <cstddef>
#include <string>

namespace SchedulerService {

// The longest text the scheduler stores in a run's description or a log entry, in UTF-8 bytes: a
// script's failure can quote a whole document, and the views load these rows by the thousand.
constexpr size_t kStoredTextLimit = 64 * 1024;

// The text as the scheduler stores it: a longer one is cut with a mark (helpers/TextCut.h).
inline std::string StoredText(std::string text) {
    return Larkwheel::Helper::CutToLength(std::move(text), kStoredTextLimit);
}

} // namespace SchedulerService
