/*
 * Builds the per-user POSIX shared-memory name for a named kernel object. It strips one leading
 * session prefix, escapes the rest, and puts the current user's uid in front. Names that end up
 * empty, or too long for one file name, are rejected with the last error set.
 */
#include "platform/SharedObjectName.h"

#include "platform/LastError.h"
#include "platform/OwnerOnlyPermissions.h"

#include <array>
#include <charconv>
#include <climits>

namespace Platform {

namespace {

std::string_view WithoutSessionPrefix(std::string_view name) {
    // Only the first matching prefix is dropped, so "Global\Local\x" keeps "Local\x".
    for (std::string_view prefix : {std::string_view("Global\\"), std::string_view("Local\\")}) {
        if (name.substr(0, prefix.size()) == prefix) {
            return name.substr(prefix.size());
        }
    }
    return name;
}

// '%' is escaped as well, so "a/b" gives "a%2Fb" while a literal "a%2Fb" gives "a%252Fb", and the
// two never meet.
void AppendEscaped(std::string& out, std::string_view name) {
    for (char c : name) {
        switch (c) {
        case '\\':
            out += "%5C";
            break;
        case '/':
            out += "%2F";
            break;
        case '%':
            out += "%25";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

std::optional<std::string> SharedObjectName(std::string_view name) {
    std::string_view local = WithoutSessionPrefix(name);
    if (local.empty()) {
        SetLastError(kErrorInvalidName);
        return std::nullopt;
    }
    std::array<char, 16> uid{};
    // to_chars writes no terminating NUL, so only the range up to uidEnd is appended.
    auto uidEnd = std::to_chars(uid.data(), uid.data() + uid.size(), CurrentUserOnly().ownerUid).ptr;

    // For example, uid 1000 and "Local\jobs" give "/larkwheel.1000.jobs".
    std::string result = "/larkwheel.";
    result.append(uid.data(), uidEnd);
    result += '.';
    AppendEscaped(result, local);
    // The name becomes one file name of the shared-memory file system, without its leading '/'.
    if (result.size() - 1 > NAME_MAX) {
        SetLastError(kErrorFilenameExcedRange);
        return std::nullopt;
    }
    return result;
}

} // namespace Platform
