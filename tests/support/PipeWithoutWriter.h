#pragma once

#include "support/TimeFactor.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Larkwheel::Testing {

// Makes a named pipe (FIFO) that no one writes to.
inline void MakePipe(const std::filesystem::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkfifo " + path.string());
    }
}

// Runs `call` on a thread of its own and tells whether it returned by itself within a generous
// deadline. A call that is still waiting then (for a writer of the pipe) is set free: the pipe gets
// writers that close at once, as often as it takes, so that a fault fails the test instead of
// hanging it.
inline bool ReturnsWithoutAWriter(const std::filesystem::path& pipe, const std::function<void()>& call) {
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(WithTimeFactor(std::chrono::seconds(20))) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); // succeeds only while a reader waits
        if (writer >= 0) {
            close(writer);
        }
    }
    done.get();
    return false;
}

} // namespace Larkwheel::Testing
