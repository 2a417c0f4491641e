#pragma once

#include "service/core/DocumentOutlet.h"
#include "service/core/SchedulerDatabase.h"

#include <functional>
#include <string>
#include <string_view>

namespace SchedulerService {

// Room made for a request that failed on a full disk, so that it can run once more: a change the
// user asks for then (an abort of the run that fills the disk, say) is not refused for want of a
// few blocks. Called from any channel's thread.
class DiskFullRoom {
public:
    virtual ~DiskFullRoom() = default;
    // Makes room; false when there is none left to make, and the failure stands.
    virtual bool Make() = 0;
    // After Make answered true, once the request has run again.
    virtual void Release() = 0;
};

// Answers the bytes of one request on one database: the request document's statements are run and
// the result or failure document is returned. Never throws: a request that cannot be read, or a
// failure of the service itself, is answered with a failure document. A result document is written
// into `buffer` (see ResultDocumentWriter), and handed to `outlet`, when one is given, as it grows.
// A request that failed on a full disk and changed nothing (one statement, or one transaction) runs
// once more when `room` makes room; a failure on a full disk that stands is also handed to
// `onDiskFull` when one is given, and, when the request asks to abort a run (AbortRequest.h), that
// run's id to `onAbortRefused`: the run is ended all the same, though its record must wait for room.
std::string AnswerRequest(SchedulerDatabase& database, std::string_view request, std::string buffer = {},
                          const std::function<void(const std::string&)>& onDiskFull = {},
                          DocumentOutlet* outlet = nullptr, DiskFullRoom* room = nullptr,
                          const std::function<void(const std::string&)>& onAbortRefused = {});

// The failure document that answers a request longer than the channel takes (kMaxRequestBytes).
std::string AnswerOversizedRequest();

} // namespace SchedulerService
