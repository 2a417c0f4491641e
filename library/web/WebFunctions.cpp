#include "library/web/WebFunctions.h"

#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "library/common/ScriptErrors.h"
#include "library/web/PageFetch.h"

namespace Larkwheel::Library::Web {

namespace {

constexpr int kStatusOk = 200;

} // namespace

void GetPage::Run() {
    const std::string url = Helper::WideToUtf8(RequiredText(*this, 1));
    try {
        const PageAnswer answer = FetchPage(url, Network::NetworkTimeouts::FromEnvironment());
        // Any other answer (a redirect, a missing page, a server error) is a failed fetch.
        if (answer.status != kStatusOk) {
            ThrowFunctionError(*this, u"The server answered " + Helper::IntToWString(answer.status) + u" " +
                                          Helper::Utf8ToWide(answer.reason) + u".");
        }
        SetStringResult(Helper::Utf8ToWide(answer.body));
    } catch (...) {
        RethrowAsScriptError();
    }
}

} // namespace Larkwheel::Library::Web
