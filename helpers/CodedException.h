#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Larkwheel::Helper {

// What the program's own exception families share: an int code and a wide message. They are
// std::exceptions, so that a handler which shows whatever went wrong catches std::exception once;
// what() gives the message in UTF-8. Catch a family itself (or this base, for all three) where
// only the program's own failures are meant, so that std::bad_alloc and the like pass on.
class CodedException : public std::exception {
public:
    // The message as it was made, in UTF-8.
    const char* what() const noexcept override;

    int32_t code;
    std::u16string message;

protected:
    CodedException(int32_t code, std::u16string message);

private:
    std::string utf8_;
};

} // namespace Larkwheel::Helper
