/*
 * Maps a status code to its text by index into a fixed table of eleven texts. Codes out of range,
 * such as -1 or 11, read "Unknown".
 */
#include "scheduler_ui/JobInstanceStatusText.h"

#include <array>

std::u16string JobInstanceStatusText(int32_t code) {
    static const std::array<const char16_t*, 11> kTexts{
        u"Scheduled",       u"Succeeded", u"Succeeded (SomeFailed)",
        u"Failed",          u"Queued",    u"Starting",
        u"Executing",       u"Cancelled", u"Missed",
        u"Abort initiated", u"Aborted",
    };
    if (code < 0 || code >= static_cast<int32_t>(kTexts.size())) {
        return u"Unknown";
    }
    return kTexts[code];
}
