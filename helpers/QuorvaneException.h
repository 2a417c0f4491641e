#pragma once

#include <cstdint>
#include <string>

namespace Quorvane {

// The exception of the global-namespace helper layer (locks, events, semaphores, XML).
class Exception {
public:
    explicit Exception(std::u16string message) : message(std::move(message)) {}

    int32_t code = -1;
    std::string narrowMessage;
    std::u16string message;
};

} // namespace Quorvane
