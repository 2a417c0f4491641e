#include "library/common/TransferPace.h"

#include <algorithm>

namespace Larkwheel::Library::Network {

namespace {

// A wait of zero would block without a time-out on most sockets.
constexpr TransferPace::Clock::duration kShortestWait = std::chrono::milliseconds(1);

} // namespace

TransferPace::TransferPace(Clock::duration operation, Clock::duration reply, Clock::duration window)
    : operation_(operation), reply_(reply), window_(window) {}

void TransferPace::AwaitReply(Clock::time_point now) {
    awaiting_ = true;
    replyBegun_ = false;
    deadline_ = now + reply_;
}

void TransferPace::ReplyCame() {
    awaiting_ = false;
    transferBegun_ = true; // what follows the reply has begun with it
}

TransferPace::Clock::duration TransferPace::NextWait(bool reading, Clock::time_point begun,
                                                     Clock::time_point now) const {
    if (CountsAgainstDeadline(reading))
        return std::max(kShortestWait, std::min(operation_ - (now - begun), deadline_ - now));
    // A transfer under way is judged by its rate alone, window after window; until it begins, an
    // operation waits its own time-out at most.
    const Clock::duration operationLeft = transferBegun_ ? operation_ : operation_ - (now - begun);
    return std::max(kShortestWait, std::min(operationLeft, window_ - waited_));
}

TransferPace::Verdict TransferPace::Count(bool reading, uint64_t bytes, Clock::time_point started,
                                          Clock::time_point ended) {
    if (CountsAgainstDeadline(reading)) {
        replyBegun_ = replyBegun_ || bytes > 0;
        return ended >= deadline_ ? Verdict::ReplyLate : Verdict::InTime;
    }
    waited_ += ended - started;
    moved_ += bytes;
    transferBegun_ = transferBegun_ || bytes > 0;
    if (waited_ < window_)
        return Verdict::InTime;
    const auto windowSeconds = std::chrono::duration_cast<std::chrono::duration<double>>(waited_).count();
    const bool tooSlow =
        static_cast<double>(moved_) < windowSeconds * static_cast<double>(kLeastBytesPerSecond);
    waited_ = Clock::duration::zero();
    moved_ = 0;
    return tooSlow ? Verdict::TooSlow : Verdict::InTime;
}

TransferPace::Verdict TransferPace::TimedOut(bool reading, Clock::time_point started, Clock::time_point now) {
    // Silence from the start is the ordinary time-out ("no answer"); a reply or transfer that began
    // and then stalled is late or slow.
    if (CountsAgainstDeadline(reading))
        return replyBegun_ ? Verdict::ReplyLate : Verdict::InTime;
    const Verdict verdict = Count(reading, 0, started, now);
    return transferBegun_ ? verdict : Verdict::InTime;
}

bool TransferPace::ShouldRetry(bool reading, Clock::time_point begun, Clock::time_point now) const {
    return !CountsAgainstDeadline(reading) && (transferBegun_ || now - begun < operation_);
}

} // namespace Larkwheel::Library::Network
