#pragma once

#include <chrono>
#include <cstdint>

// How long a connection may take, beyond the time-out of each single read or write: a server that
// sends a byte now and then meets every such time-out and would hold a call for ever.
//
// - A reply (a greeting, the reply to a command, the header of an HTTP answer) must come whole
//   within the reply time-out, counted from the moment it is awaited.
// - Any other transfer fails when it stays below kLeastBytesPerSecond for a whole rate window
//   (curl's low-speed limit). Only the time spent waiting in reads and writes counts: a script that
//   rests between two calls, or a local file that is slow, does not make the server slow.
namespace Larkwheel::Library::Network {

class TransferPace {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr uint64_t kLeastBytesPerSecond = 1024;

    enum class Verdict {
        InTime,
        ReplyLate, // the awaited reply did not come whole within its time-out
        TooSlow,   // the transfer stayed below the least rate for a whole window
    };

    // `operation` bounds each read or write, `reply` each awaited reply, `window` the rate window.
    TransferPace(Clock::duration operation, Clock::duration reply, Clock::duration window);

    // A reply is awaited from `now` on: reads count against its deadline, not against the rate.
    void AwaitReply(Clock::time_point now);
    // The reply came: later reads count against the rate, and what follows has begun.
    void ReplyCame();
    bool AwaitingReply() const { return awaiting_; }

    // The longest a read (`reading`) or write begun at `begun` may wait from `now` on: what is left
    // of the time-out of one operation, of the reply's deadline or of the rate window, whichever is
    // least. An operation cut short by the window alone is tried again (ShouldRetry).
    Clock::duration NextWait(bool reading, Clock::time_point begun, Clock::time_point now) const;

    // Counts one read or write that moved `bytes` and waited from `started` to `ended`.
    Verdict Count(bool reading, uint64_t bytes, Clock::time_point started, Clock::time_point ended);

    // What a wait from `started` that timed out at `now` means: ReplyLate when the awaited reply had
    // begun, TooSlow when the transfer had begun and its window ended below the least rate, else
    // InTime (nothing came: the ordinary time-out of a server that does not answer, unless
    // ShouldRetry).
    Verdict TimedOut(bool reading, Clock::time_point started, Clock::time_point now);

    // Whether an operation begun at `begun` whose wait timed out InTime at `now` waits on: it was cut
    // short by the end of a rate window that the transfer passed (a transfer under way is judged by
    // its rate alone: its next window ends it when nothing moves), not by its own time-out.
    bool ShouldRetry(bool reading, Clock::time_point begun, Clock::time_point now) const;

    Clock::duration Window() const { return window_; }
    Clock::duration Reply() const { return reply_; }

private:
    bool CountsAgainstDeadline(bool reading) const { return reading && awaiting_; }

    Clock::duration operation_;
    Clock::duration reply_;
    Clock::duration window_;
    bool awaiting_ = false;
    bool replyBegun_ = false; // a byte of the awaited reply came
    Clock::time_point deadline_{};
    Clock::duration waited_{};   // in reads and writes since the rate window began
    uint64_t moved_ = 0;         // bytes moved since the rate window began
    bool transferBegun_ = false; // a byte moved outside an awaited reply
};

} // namespace Larkwheel::Library::Network
