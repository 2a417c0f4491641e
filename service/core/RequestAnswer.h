#pragma once

#include "service/core/DocumentOutlet.h"
#include "service/core/SchedulerDatabase.h"

#include <functional>
#include <string>
#include <string_view>

namespace SchedulerService {

// Answers the bytes of one request on one database: the request document's statements are run and
// the result or failure document is returned. Never throws: a request that cannot be read, or a
// failure of the service itself, is answered with a failure document. A result document is written
// into `buffer` (see ResultDocumentWriter), and handed to `outlet`, when one is given, as it grows.
// A failure on a full disk is also handed to `onDiskFull` when one is given.
std::string AnswerRequest(SchedulerDatabase& database, std::string_view request, std::string buffer = {},
                          const std::function<void(const std::string&)>& onDiskFull = {},
                          DocumentOutlet* outlet = nullptr);

// The failure document that answers a request longer than the channel takes (kMaxRequestBytes).
std::string AnswerOversizedRequest();

} // namespace SchedulerService
