#include "interpreter/InvocationSupport.h"

#include "helpers/Exception.h"
#include "platform/LastError.h"

// Interim bodies until the helper layer's structured-exception guard, helper log and error texts
// are merged; each function below then forwards to its helper.
namespace Larkwheel::Invocation {

void RunGuarded(const std::function<void()>& call) {
    call();
}

bool IsTracing() {
    return true;
}

void LogTrace(const std::u16string&) {}

void LogError(const std::u16string&) {}

void LogErrorBytes(const std::string&) {}

std::u16string GetErrorText(uint32_t code) {
    if (code == 0) {
        return {};
    }
    std::string digits = std::to_string(code);
    return u"Error " + std::u16string(digits.begin(), digits.end()) + u"\r\n";
}

void ThrowLastError() {
    uint32_t code = Platform::GetLastError();
    if (code != 0) {
        throw Helper::Exception(GetErrorText(code));
    }
}

} // namespace Larkwheel::Invocation
