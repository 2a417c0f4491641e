/*
 * Turns UTF-8 text into XML output. NextCodePoint decodes the input, turning bad bytes into
 * U+FFFD, and AppendUtf8 re-encodes each decoded character. AppendValue wraps a value in CDATA
 * sections and leaves a section wherever a character must go as a numeric reference. AppendEscaped
 * instead writes entity and numeric references in plain text. IsElementName accepts only a narrow
 * ASCII name.
 */
#include "service/core/XmlText.h"

#include <cstdint>

namespace SchedulerService {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `pos` and advances past it; an invalid or truncated sequence,
// an overlong form or an encoded surrogate yields U+FFFD and advances by one byte.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte's high bits give the sequence length; 0x80–0xBF are continuation bytes and get
    // length 0, so they are refused alone.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    // Keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4.
    char32_t cp = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Each length has a smallest value it may encode, so overlong forms are refused: C0 80 decodes
    // to 0, which is below 0x80.
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendReference(std::string& out, char32_t cp) {
    out += "&#";
    out += std::to_string(static_cast<uint32_t>(cp));
    out += ';';
}

// Zero, U+FFFE and U+FFFF are not XML characters even as references, so callers replace them with
// U+FFFD.
bool NoXmlCarries(char32_t cp) {
    return cp == 0 || cp == 0xFFFE || cp == 0xFFFF;
}

// Characters that must travel as references: a carriage return, the control characters, and the
// characters XML 1.1 treats as line ends (U+0085 is among the C1 controls, and U+2028).
bool NeedsReference(char32_t cp) {
    return (cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028;
}

} // namespace

// An example: "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>". An input "x\x01y" becomes
// "<![CDATA[x]]>&#1;<![CDATA[y]]>" and sets needsXml11. needsXml11 is only ever set here, never
// cleared, so one flag can gather the result over many values.
void AppendValue(std::string& out, std::string_view utf8, bool& needsXml11) {
    bool inSection = false;
    auto openSection = [&] {
        if (!inSection) {
            out += "<![CDATA[";
            inSection = true;
        }
    };
    auto closeSection = [&] {
        if (inSection) {
            out += "]]>";
            inSection = false;
        }
    };
    openSection(); // an empty value still shows as a value, not as NULL
    for (size_t pos = 0; pos < utf8.size();) {
        // A literal "]]>" would end the section early, so it is split across two sections.
        if (utf8.compare(pos, 3, "]]>") == 0) {
            // "]]" ends this section, ">" starts the next one.
            out += "]]";
            closeSection();
            openSection();
            out += '>';
            pos += 3;
            continue;
        }
        char32_t cp = NextCodePoint(utf8, pos);
        if (NoXmlCarries(cp)) {
            cp = kReplacement;
        }
        if (NeedsReference(cp)) {
            closeSection();
            AppendReference(out, cp);
            // XML 1.0 allows a referenced carriage return but no other C0 control, even as a
            // reference; C1 controls and U+2028 are allowed, so they do not set the flag.
            needsXml11 = needsXml11 || (cp < 0x20 && cp != '\r');
            continue;
        }
        openSection();
        AppendUtf8(out, cp);
    }
    closeSection();
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, pos);
        switch (cp) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Unlike AppendValue, C0 controls other than tab, newline and carriage return become
            // U+FFFD here. The output therefore stays valid XML 1.0 and never needs the XML 1.1
            // flag.
            if (NoXmlCarries(cp) || (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r')) {
                cp = kReplacement;
            }
            if (NeedsReference(cp)) {
                AppendReference(out, cp);
            } else {
                AppendUtf8(out, cp);
            }
        }
    }
}

// Only ASCII letters, digits, '_', '-' and '.' are accepted, and the first character must be a
// letter or '_'. Colons and non-ASCII names are refused.
bool IsElementName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!isLetter(name[0])) {
        return false;
    }
    for (char c : name) {
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

} // namespace SchedulerService
