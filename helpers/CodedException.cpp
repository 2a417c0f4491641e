/*
 * Stores the code and the message, and keeps a UTF-8 copy so that what() can return a pointer
 * without converting.
 */
#include "helpers/CodedException.h"

#include "helpers/TextConversion.h"

namespace Larkwheel::Helper {

CodedException::CodedException(int32_t code, std::u16string message)
    : code(code), message(std::move(message)), utf8_(WideToUtf8(this->message)) {}

const char* CodedException::what() const noexcept {
    return utf8_.c_str();
}

} // namespace Larkwheel::Helper
