/*
 * Turns a DocumentCopy into bytes and back. Encode writes the first line, the kind, target and
 * title lines, a blank line, then the text as UTF-8. Decode checks the first line, reads
 * name=value lines up to the first blank line and takes the rest as text. Only header values are
 * escaped, so the text may hold blank lines of its own.
 */
#include "app/application/DocumentCopy.h"

#include "helpers/TextConversion.h"

namespace {

constexpr std::string_view kFirstLine = "Larkwheel document copy 1\n";

// '%' is escaped too, so Unescaped can tell a written "%0A" from an escaped line break.
std::string Escaped(const std::u16string& value) {
    std::string escaped;
    for (char c : WideToUtf8(value)) {
        switch (c) {
        case '%':
            escaped += "%25";
            break;
        case '\n':
            escaped += "%0A";
            break;
        case '\r':
            escaped += "%0D";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::u16string Unescaped(std::string_view value) {
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string_view code = value.substr(i, 3);
        // Only these three codes decode. Example: "50%250A" gives "50%0A", because %25 becomes '%'
        // and i skips past it.
        if (code == "%25" || code == "%0A" || code == "%0D") {
            plain += code == "%25" ? '%' : code == "%0A" ? '\n' : '\r';
            i += 2;
        } else {
            plain += value[i];
        }
    }
    return Utf8ToWide(plain);
}

const char* KindName(DocumentCopy::Kind kind) {
    switch (kind) {
    case DocumentCopy::Kind::File:
        return "file";
    case DocumentCopy::Kind::Job:
        return "job";
    default:
        return "untitled";
    }
}

} // namespace

std::string DocumentCopy::Encode() const {
    return std::string(kFirstLine) + "kind=" + KindName(kind) + "\ntarget=" + Escaped(target) +
           "\ntitle=" + Escaped(title) + "\n\n" + WideToUtf8(text);
}

std::optional<DocumentCopy> DocumentCopy::Decode(const std::string& bytes) {
    if (bytes.compare(0, kFirstLine.size(), kFirstLine) != 0) {
        return std::nullopt;
    }
    // The search starts at the first line's own newline, so a blank line right after it ends the
    // header with no kind read, and Decode refuses the bytes.
    const size_t headerEnd = bytes.find("\n\n", kFirstLine.size() - 1);
    if (headerEnd == std::string::npos) {
        return std::nullopt;
    }
    DocumentCopy copy;
    bool kindSeen = false;
    size_t line = kFirstLine.size();
    // Lines without '=' and unknown names are skipped, and a name given twice keeps its last
    // value.
    while (line <= headerEnd) {
        const size_t end = bytes.find('\n', line);
        const std::string_view header = std::string_view(bytes).substr(line, end - line);
        const size_t equals = header.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view name = header.substr(0, equals);
            const std::string_view value = header.substr(equals + 1);
            if (name == "kind") {
                kindSeen = true;
                copy.kind = value == "file" ? Kind::File : value == "job" ? Kind::Job : Kind::Untitled;
            } else if (name == "target") {
                copy.target = Unescaped(value);
            } else if (name == "title") {
                copy.title = Unescaped(value);
            }
        }
        line = end + 1;
    }
    if (!kindSeen) {
        return std::nullopt;
    }
    copy.text = Utf8ToWide(std::string_view(bytes).substr(headerEnd + 2));
    return copy;
}
