/*
 * Turns a system error code into its text, with success giving an empty string, and offers
 * shortcuts that read the thread's last error first.
 */
#include "helpers/ErrorText.h"

#include "helpers/Exception.h"
#include "platform/system/ErrorText.h"
#include "platform/system/LastError.h"

namespace Larkwheel::Helper {

std::u16string GetErrorText(uint32_t code) {
    if (code == Platform::kErrorSuccess) {
        return {};
    }
    return std::u16string(Platform::SystemErrorText(code));
}

std::u16string GetLastErrorText() {
    return GetErrorText(Platform::GetLastError());
}

void ThrowLastError() {
    // The code is read once and passed on, so the test and the thrown text refer to the same code.
    uint32_t code = Platform::GetLastError();
    if (code != Platform::kErrorSuccess) {
        throw Exception(GetErrorText(code));
    }
}

} // namespace Larkwheel::Helper
