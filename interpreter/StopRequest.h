#pragma once

#include <atomic>
#include <string>

namespace Larkwheel {

// A request from another thread that a run stop. The run looks at it before each statement, each
// condition and each loop pass, and before and after each call, and once it is set ends as an
// error ends it (a Helper::Exception with kStoppedMessage): no statement runs after it, and what a
// call in flight gave is not used.
class StopRequest {
public:
    static constexpr const char16_t* kStoppedMessage = u"The script was stopped.";

    void Request() { requested_.store(true, std::memory_order_release); }
    bool IsRequested() const { return requested_.load(std::memory_order_acquire); }
    // Ends the run when a stop was requested.
    void EndRunIfRequested() const {
        if (IsRequested()) {
            EndRun();
        }
    }

private:
    [[noreturn]] static void EndRun();

    std::atomic<bool> requested_{false};
};

} // namespace Larkwheel
