/*
 * Turns an object name into its file name: one session prefix is dropped, then characters a file
 * name cannot hold or that would clash with the escapes are escaped, and a leading dot is marked.
 */
#include "platform/kernel_objects/SharedObjectName.h"

#include "platform/system/LastError.h"

#include <climits>

namespace Platform {

namespace {

std::string_view WithoutSessionPrefix(std::string_view name) {
    // Only one prefix is dropped, the first that matches: "Global\Local\x" becomes "Local\x".
    for (std::string_view prefix : {std::string_view("Global\\"), std::string_view("Local\\")}) {
        if (name.substr(0, prefix.size()) == prefix) {
            return name.substr(prefix.size());
        }
    }
    return name;
}

void AppendEscaped(std::string& out, std::string_view name) {
    for (char c : name) {
        switch (c) {
        case '\\':
            out += "%5C";
            break;
        case '/':
            out += "%2F";
            break;
        // Escaping '%' itself keeps a literal "%2F" in a name apart from an escaped '/'.
        case '%':
            out += "%25";
            break;
        case '\0':
            out += "%00";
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
    std::string result;
    // Only the first character is marked, so "..x" becomes "%2E.x".
    if (local.front() == '.') {
        result = "%2E";
        local.remove_prefix(1);
    }
    AppendEscaped(result, local);
    // Checked after escaping: each escaped character costs three bytes.
    if (result.size() > NAME_MAX) {
        SetLastError(kErrorFilenameExcedRange);
        return std::nullopt;
    }
    return result;
}

} // namespace Platform
