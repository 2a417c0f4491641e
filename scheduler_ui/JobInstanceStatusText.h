#pragma once

#include <cstdint>
#include <string>

// The display text of a status code of a scheduled occurrence or of a job run; both use the codes
// 0 ("Scheduled") to 10 ("Aborted"), any other code reads "Unknown".
std::u16string JobInstanceStatusText(int32_t code);
