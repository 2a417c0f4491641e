/*
 * Loads the program's own script resource and converts it from UTF-8 to UTF-16, giving "" when the
 * resource is absent.
 */
#include "runner/EmbeddedScript.h"

#include "helpers/TextConversion.h"
#include "platform/settings/ResourceFile.h"

namespace Vantrell {

std::u16string LoadEmbeddedScript() {
    std::optional<std::string> bytes = Platform::FindOwnResource(u"LARKWHEEL", 130);
    if (!bytes) {
        return u"";
    }
    return Larkwheel::Helper::Utf8ToWide(*bytes);
}

} // namespace Vantrell
