#include "data/XmlValueText.h"

#include <cstdint>

namespace DataManager::XmlValue {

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
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    char32_t cp = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

void AppendReference(std::string& out, char32_t cp) {
    out += "&#";
    out += std::to_string(static_cast<uint32_t>(cp));
    out += ';';
}

bool NoXmlCarries(char32_t cp) {
    return cp == 0 || cp == 0xFFFE || cp == 0xFFFF;
}

// Characters that must travel as references: a carriage return, the control characters, and the
// characters XML 1.1 treats as line ends (U+0085 is among the C1 controls, and U+2028).
bool NeedsReference(char32_t cp) {
    return (cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028;
}

// Code points of UTF-8 text; what is not UTF-8 reads as U+FFFD.
class Utf8Source {
public:
    explicit Utf8Source(std::string_view text) : text_(text) {}
    bool Done() const { return pos_ >= text_.size(); }
    char32_t Next() { return NextCodePoint(text_, pos_); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Code points of UTF-16 text; an unpaired surrogate reads as U+FFFD.
class Utf16Source {
public:
    explicit Utf16Source(std::u16string_view text) : text_(text) {}
    bool Done() const { return pos_ >= text_.size(); }
    char32_t Next() {
        char16_t unit = text_[pos_++];
        if (unit < 0xD800 || unit > 0xDFFF) {
            return unit;
        }
        if (unit <= 0xDBFF && pos_ < text_.size() && text_[pos_] >= 0xDC00 && text_[pos_] <= 0xDFFF) {
            return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text_[pos_++]) - 0xDC00);
        }
        return kReplacement;
    }

private:
    std::u16string_view text_;
    size_t pos_ = 0;
};

// The value as one run of CDATA sections, split where it holds "]]>": "]]" ends a section and ">"
// starts the next; a reader joins adjacent sections.
template <typename Source>
void AppendCdata(std::string& out, Source source) {
    out += "<![CDATA[";
    size_t sectionStart = out.size();
    while (!source.Done()) {
        char32_t cp = source.Next();
        if (cp == '>' && out.size() >= sectionStart + 2 && out.compare(out.size() - 2, 2, "]]") == 0) {
            out += "]]><![CDATA[";
            sectionStart = out.size();
        }
        AppendUtf8(out, NoXmlCarries(cp) ? kReplacement : cp);
    }
    out += "]]>";
}

// The value as text with markup characters escaped and references for what a parser would
// otherwise lose or refuse. Control characters below U+0020 need XML 1.1; where that is not
// allowed they become U+FFFD.
template <typename Source>
void AppendEscapedText(std::string& out, Source source, bool& needsXml11, bool controlsAllowed = true) {
    while (!source.Done()) {
        char32_t cp = source.Next();
        bool control = cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r';
        if (NoXmlCarries(cp) || (control && !controlsAllowed)) {
            cp = kReplacement;
        }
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
        default:
            if (NeedsReference(cp)) {
                AppendReference(out, cp);
                needsXml11 = needsXml11 || control;
            } else {
                AppendUtf8(out, cp);
            }
        }
    }
}

// Readers take an element's text from one CDATA run or from one text node, so a value is written
// wholly in one form: CDATA when it can be, escaped text with references otherwise.
template <typename Source>
void AppendValueFrom(std::string& out, Source source, bool& needsXml11) {
    bool needsReferences = false;
    for (Source scan = source; !scan.Done() && !needsReferences;) {
        needsReferences = NeedsReference(scan.Next());
    }
    if (needsReferences) {
        AppendEscapedText(out, source, needsXml11);
    } else {
        AppendCdata(out, source);
    }
}

} // namespace

bool IsPlainValue(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c < 0x20 || c >= 0x7F || (c == '>' && i >= 2 && utf8[i - 1] == ']' && utf8[i - 2] == ']')) {
            return false;
        }
    }
    return true;
}

void AppendValue(std::string& out, std::string_view utf8, bool& needsXml11) {
    // A plain value goes as one CDATA section as it stands, which is what the code point by code
    // point path below would write for it.
    if (IsPlainValue(utf8)) {
        out.append("<![CDATA[").append(utf8).append("]]>");
        return;
    }
    AppendValueFrom(out, Utf8Source(utf8), needsXml11);
}

void AppendValue(std::string& out, std::u16string_view utf16, bool& needsXml11) {
    AppendValueFrom(out, Utf16Source(utf16), needsXml11);
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    // Settings and the like are declared XML 1.0: control characters cannot be carried there.
    bool needsXml11 = false;
    AppendEscapedText(out, Utf8Source(utf8), needsXml11, /*controlsAllowed=*/false);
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

} // namespace DataManager::XmlValue
