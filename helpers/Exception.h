#pragma once

#include "helpers/CodedException.h"

#include <cstdint>
#include <string>

namespace Larkwheel::Helper {

// The exception of the interpreter, the library and their helpers: code is always -1.
class Exception : public CodedException {
public:
    explicit Exception(std::u16string message) : CodedException(-1, std::move(message)) {}
};

// A hardware fault (or other structured exception) raised inside a guarded call.
class SE_Exception : public Exception {
public:
    explicit SE_Exception(uint32_t seCode) : Exception(u"C Structured Exception"), seCode(seCode) {}

    uint32_t seCode;
};

} // namespace Larkwheel::Helper
