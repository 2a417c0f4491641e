#pragma once

#include "helpers/CodedException.h"

#include <cstdint>
#include <string>

namespace Scheduler {

// The data layer's exception, thrown by value. Codes -1, 200 and 201 are the client's own (201 also
// the service's refuse_row, RowRefusal.h); any other is the service's, its message unchanged.
class Exception : public Larkwheel::Helper::CodedException {
public:
    static constexpr int32_t kClientFailure = -1;        // channel and client-side failures
    static constexpr int32_t kUnknownDatabaseType = 200; // a database object the data layer cannot use
    static constexpr int32_t kInvalidRow = 201;          // a row failed validation or was not found

    Exception(int32_t code, std::u16string message) : CodedException(code, std::move(message)) {}
    explicit Exception(std::u16string message) : Exception(kClientFailure, std::move(message)) {}
};

} // namespace Scheduler
