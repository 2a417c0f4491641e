#include "library/web/WebFunctions.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "library/common/ScriptErrors.h"
#include "library/web/PageFetch.h"

namespace Larkwheel::Library::Web {

namespace {

constexpr int kStatusOk = 200;

} // namespace

void GetPage::Execute() {
    const Value* url = GetArgument(1);
    if (url == nullptr)
        throw Helper::Exception(u"Web.GetPage: missing input argument 1.");
    try {
        const PageAnswer answer =
            FetchPage(Helper::WideToUtf8(url->GetText()), Network::NetworkTimeouts::FromEnvironment());
        // Any other answer (a redirect, a missing page, a server error) is a failed fetch.
        if (answer.status != kStatusOk) {
            throw Helper::Exception(u"Web.GetPage: The server answered " +
                                    Helper::IntToWString(answer.status) + u" " +
                                    Helper::Utf8ToWide(answer.reason) + u".");
        }
        SetStringResult(Helper::Utf8ToWide(answer.body));
    } catch (...) {
        RethrowAsScriptError();
    }
}

} // namespace Larkwheel::Library::Web
