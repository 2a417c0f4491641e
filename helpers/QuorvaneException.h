#pragma once

#include "helpers/CodedException.h"

#include <string>

namespace Quorvane {

// The exception of the global-namespace helper layer (locks, events, semaphores, XML): code -1 and
// a wide message; its narrow message stays empty (what() gives the wide one in UTF-8).
class Exception : public Larkwheel::Helper::CodedException {
public:
    explicit Exception(std::u16string message) : CodedException(-1, std::move(message)) {}

    std::string narrowMessage;
};

} // namespace Quorvane
