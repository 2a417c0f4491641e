/*
 * Reads a document strictly byte by byte and answers false at the first thing it won't vouch for,
 * so the caller can fall back to a full parser. A Scanner keeps a view of the text, a position and
 * the version flag that ReadProlog sets. Callers then alternate ReadTag and ReadContent, or use
 * TakeColumn as a shortcut, and finish with AtEnd. Every path that hands out or accepts characters
 * goes through DecodeSequence and IsPlainLiteral, which are also behind CheckCharacters and
 * AppendUtf16. A false answer may leave the position part-way, except from TakeColumn, which puts
 * it back.
 */
#include "data/CanonicalXml.h"

#include "data/XmlValueText.h"

#include <cstdint>
#include <cstring>

namespace DataManager::CanonicalXml {

namespace {

constexpr std::string_view kCdataStart = "<![CDATA[";
constexpr std::string_view kCdataEnd = "]]>";

bool IsBlank(char c) {
    // A carriage return is a blank too, but parsers turn it into a line feed: left to them.
    return c == ' ' || c == '\t' || c == '\n';
}

// ASCII only, so a name that starts with any other byte sends the document to the full parser.
constexpr bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

// Which bytes may stand in a name, looked up: names are most of what the scanner reads byte by
// byte.
struct NameCharTable {
    // Indexed by the byte read as unsigned and filled at compile time: letters, digits, '_', ':',
    // '-' and '.'.
    bool allowed[256] = {};
    constexpr NameCharTable() {
        for (int c = 0; c < 256; ++c) {
            char ch = static_cast<char>(c);
            allowed[c] = IsNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
        }
    }
};
constexpr NameCharTable kNameChars;

// A character that may stand in a document as a reference.
bool IsReferable(uint32_t cp, bool xml11) {
    // Below 0x20, XML 1.1 accepts every control except NUL as a reference, while 1.0 accepts only
    // tab, line feed and carriage return. Above that, the surrogates and U+FFFE/U+FFFF are
    // excluded.
    if (cp < 0x20) {
        return xml11 ? cp != 0 : (cp == 0x9 || cp == 0xA || cp == 0xD);
    }
    return cp <= 0xD7FF || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// A literal character the document carries unchanged in both versions: no controls (XML 1.1 wants
// references for them), no characters that XML 1.1 turns into a line feed (U+0085, U+2028).
bool IsPlainLiteral(uint32_t cp) {
    if (cp < 0x80) {
        // Carriage return and DEL are refused, so a literal CR never has to be normalised here.
        return (cp >= 0x20 && cp != 0x7F) || cp == '\t' || cp == '\n';
    }
    // Refusing 0x80–0x9F drops the C1 controls, U+0085 among them.
    return cp > 0x9F && cp != 0x2028 && IsReferable(cp, false);
}

// Decodes one multi-byte UTF-8 sequence at `p` (lead byte >= 0x80); 0 and no advance when it is
// not well-formed UTF-8.
uint32_t DecodeSequence(const unsigned char*& p, const unsigned char* end) {
    unsigned char lead = *p;
    // A lead byte of 0x80–0xC1 gives length 0: either a continuation byte or an overlong two-byte
    // lead.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || end - p < length) {
        return 0;
    }
    // Keeps the payload bits of the lead. For E2 80 A8 the length is 3, the mask 0x0F and cp 0x2,
    // which becomes 0x80 and then 0x2028.
    uint32_t cp = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms such as E0 80 80, which decodes to 0, below 0x800. Since a valid
    // sequence is at least 0x80, a result of 0 can only mean failure.
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    p += length;
    return cp;
}

} // namespace

// The version flag is unused because IsPlainLiteral refuses what either version treats
// differently, so one rule serves both.
bool CheckCharacters(std::string_view utf8, bool /*xml11*/) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            if (!IsPlainLiteral(*p++)) {
                return false;
            }
        } else {
            uint32_t cp = DecodeSequence(p, end);
            if (cp == 0 || !IsPlainLiteral(cp)) {
                return false;
            }
        }
    }
    return true;
}

// Grows `out` to the worst case first and writes through a raw pointer. The trim at the end keeps
// only what was written.
bool AppendUtf16(std::u16string& out, std::string_view utf8, bool check, bool /*xml11*/) {
    size_t start = out.size();
    out.resize(start + utf8.size()); // never more units than bytes
    char16_t* o = out.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            if (check && !IsPlainLiteral(*p)) {
                return false;
            }
            *o++ = *p++;
            continue;
        }
        uint32_t cp = DecodeSequence(p, end);
        if (cp == 0 || (check && !IsPlainLiteral(cp))) {
            return false;
        }
        // For U+1F600: 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
        if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
        } else {
            *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return true;
}

// Trace for " a=\"1\" b='2'" and name "b": "a" is skipped after its closing quote at 5, and at 7
// the name "b" matches, giving the value "2".
bool FindAttribute(std::string_view attributes, std::string_view name, std::string_view& value) {
    // Checked attributes: blanks, name, '=', quoted value, again and again, without blanks around
    // the '=' (ReadAttributes refuses those).
    size_t pos = 0;
    while (pos < attributes.size()) {
        while (pos < attributes.size() && IsBlank(attributes[pos])) {
            ++pos;
        }
        size_t equals = attributes.find('=', pos);
        if (equals == std::string_view::npos || equals + 1 >= attributes.size()) {
            return false;
        }
        char quote = attributes[equals + 1];
        // Each value ends at the next instance of its own opening quote, the same rule ReadQuoted
        // applied.
        size_t close = attributes.find(quote, equals + 2);
        if (close == std::string_view::npos) {
            return false;
        }
        if (attributes.substr(pos, equals - pos) == name) {
            value = attributes.substr(equals + 2, close - equals - 2);
            return true;
        }
        pos = close + 1;
    }
    return false;
}

void Scanner::SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) {
        ++pos_;
    }
}

// Relies on pos_ never passing the end of the text, which every advance here keeps.
bool Scanner::Take(std::string_view expected) {
    if (text_.size() - pos_ < expected.size() ||
        std::memcmp(text_.data() + pos_, expected.data(), expected.size()) != 0) {
        return false;
    }
    pos_ += expected.size();
    return true;
}

bool Scanner::ReadProlog() {
    // Only the exact spelling is accepted: single spaces, no blanks around '=', and a fixed order.
    // Any other form fails after "<?xml" has already been taken.
    if (Take("<?xml")) {
        // Only the declarations the writers make: a version, then optionally the encoding UTF-8 and
        // the standalone flag.
        if (!Take(" version=\"")) {
            return false;
        }
        if (Take("1.1\"")) {
            xml11_ = true;
        } else if (!Take("1.0\"")) {
            return false;
        }
        if (Take(" encoding=\"")) {
            if (!Take("UTF-8\"") && !Take("utf-8\"")) {
                return false;
            }
        }
        if (Take(" standalone=\"")) {
            if (!Take("yes\"") && !Take("no\"")) {
                return false;
            }
        }
        SkipBlanks();
        if (!Take("?>")) {
            return false;
        }
    }
    SkipBlanks();
    return true;
}

// The first byte goes through IsNameStart and the rest through the table, so `name` is never empty
// on success.
bool Scanner::ReadName(std::string_view& name) {
    size_t start = pos_;
    if (pos_ >= text_.size() || !IsNameStart(text_[pos_])) {
        return false;
    }
    const size_t size = text_.size();
    const char* text = text_.data();
    size_t pos = pos_ + 1;
    while (pos < size && kNameChars.allowed[static_cast<unsigned char>(text[pos])]) {
        ++pos;
    }
    pos_ = pos;
    name = text_.substr(start, pos_ - start);
    return true;
}

// Because tab, line feed and CR are refused, normalisation cannot change the value the parser
// would report. Because '&' is refused, no reference needs decoding.
bool Scanner::ReadQuoted(std::string_view& value) {
    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
        return false;
    }
    char quote = text_[pos_++];
    size_t close = text_.find(quote, pos_);
    if (close == std::string_view::npos) {
        return false;
    }
    value = text_.substr(pos_, close - pos_);
    pos_ = close + 1;
    // No references and nothing that attribute-value normalisation would change.
    return value.find_first_of("<&\t\n\r") == std::string_view::npos && CheckCharacters(value, xml11_);
}

bool Scanner::ReadAttributes(Tag& tag) {
    size_t start = pos_;
    // The fixed array keeps the duplicate check cheap, and a ninth attribute sends the tag to the
    // full parser.
    constexpr int kMostAttributes = 8;
    std::string_view names[kMostAttributes];
    int count = 0;
    for (;;) {
        size_t before = pos_;
        SkipBlanks();
        if (pos_ < text_.size() && (text_[pos_] == '>' || text_[pos_] == '/')) {
            // Ends at `before`, so the blanks ahead of '>' or '/' are left out of the span.
            tag.attributes = text_.substr(start, before - start);
            return true;
        }
        std::string_view name;
        std::string_view value;
        // A `pos_ == before` means no blank was skipped, so two attributes written back to back
        // are refused.
        if (pos_ == before || count == kMostAttributes || !ReadName(name) || !Take("=") ||
            !ReadQuoted(value)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (names[i] == name) {
                return false; // not well-formed: the parser says so
            }
        }
        names[count++] = name;
    }
}

// On an end tag the attributes are cleared, so a reused Tag carries nothing over from before.
bool Scanner::ReadTag(Tag& tag) {
    SkipBlanks();
    if (!Take("<")) {
        return false;
    }
    if (Take("/")) {
        tag.kind = Tag::Kind::End;
        tag.attributes = {};
        if (!ReadName(tag.name)) {
            return false;
        }
        SkipBlanks();
        return Take(">");
    }
    if (!ReadName(tag.name) || !ReadAttributes(tag)) {
        return false;
    }
    if (Take("/>")) {
        tag.kind = Tag::Kind::Empty;
        return true;
    }
    tag.kind = Tag::Kind::Start;
    return Take(">");
}

bool Scanner::AppendReference(std::string_view reference, std::string& out) const {
    if (reference.size() >= 2 && reference[0] == '#') {
        bool hex = reference[1] == 'x';
        std::string_view digits = reference.substr(hex ? 2 : 1);
        // Eight digits cannot overflow: even 0xFFFFFFFF or 99999999 fits in 32 bits. Only a
        // lowercase 'x' marks hex, so "#X41" fails on 'X'.
        if (digits.empty() || digits.size() > 8) {
            return false;
        }
        uint32_t cp = 0;
        for (char c : digits) {
            int digit = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
            if (digit < 0) {
                return false;
            }
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        }
        // Applies the declared version's rule, so "#1;" is accepted only in XML 1.1.
        if (!IsReferable(cp, xml11_)) {
            return false;
        }
        XmlValue::AppendUtf8(out, cp);
        return true;
    }
    static const struct {
        std::string_view name;
        char character;
    } kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entity : kEntities) {
        if (reference == entity.name) {
            out += entity.character;
            return true;
        }
    }
    return false; // an entity of a document type: the parser's business
}

// For "a&amp;b": "a" is checked and appended, "amp" becomes '&', then "b" is appended once no '&'
// is left.
bool Scanner::AppendDecoded(std::string_view text, std::string& out) const {
    size_t pos = 0;
    for (;;) {
        size_t amp = text.find('&', pos);
        std::string_view literal = text.substr(pos, amp == std::string_view::npos ? amp : amp - pos);
        if (!CheckCharacters(literal, xml11_)) {
            return false;
        }
        out.append(literal);
        if (amp == std::string_view::npos) {
            return true;
        }
        // A '&' with no ';' after it fails the whole piece.
        size_t semicolon = text.find(';', amp);
        if (semicolon == std::string_view::npos ||
            !AppendReference(text.substr(amp + 1, semicolon - amp - 1), out)) {
            return false;
        }
        pos = semicolon + 1;
    }
}

// Content ends at a '<' that doesn't open a CDATA section. For "ab<![CDATA[c]]>" the first piece
// "ab" is held in place, then the CDATA piece joins it, so scratch becomes "abc", marked checked.
bool Scanner::ReadContent(Content& content, std::string& scratch) {
    // One literal piece is handed out in place; several, or one with references, are joined in
    // `scratch`, checked on the way.
    std::string_view first;
    bool joined = false;
    auto join = [&]() {
        if (!joined) {
            if (!CheckCharacters(first, xml11_)) {
                return false;
            }
            // Replaces whatever an earlier call left in scratch.
            scratch.assign(first);
            joined = true;
        }
        return true;
    };
    bool any = false;
    for (;;) {
        if (pos_ >= text_.size()) {
            return false; // the document ends inside an element
        }
        std::string_view piece;
        bool decode = false;
        if (text_[pos_] == '<') {
            if (!Take(kCdataStart)) {
                break;
            }
            size_t end = text_.find(kCdataEnd, pos_);
            if (end == std::string_view::npos) {
                return false;
            }
            piece = text_.substr(pos_, end - pos_);
            pos_ = end + kCdataEnd.size();
        } else {
            size_t end = text_.find('<', pos_);
            if (end == std::string_view::npos) {
                return false;
            }
            piece = text_.substr(pos_, end - pos_);
            pos_ = end;
            // A "]]>" in plain text is not well-formed, so the full parser reports it.
            if (piece.find(kCdataEnd) != std::string_view::npos) {
                return false; // not allowed in text
            }
            decode = piece.find('&') != std::string_view::npos;
        }
        // A first piece with a reference goes straight to join. Join then starts scratch from an
        // empty `first`.
        if (!any && !decode) {
            first = piece;
        } else if (!join() || !(decode ? AppendDecoded(piece, scratch)
                                       : CheckCharacters(piece, xml11_) && (scratch.append(piece), true))) {
            return false;
        }
        any = true;
    }
    // With no pieces at all, as in "<x></x>", the result is an empty view marked unchecked.
    content = joined ? Content{scratch, true} : Content{first, false};
    return true;
}

// For "Id" this gives "<Id/>", "<Id><![CDATA[" and "]]></Id>".
ColumnForm::ColumnForm(std::string_view asciiName)
    : empty("<" + std::string(asciiName) + "/>"),
      open("<" + std::string(asciiName) + ">" + std::string(kCdataStart)),
      close(std::string(kCdataEnd) + "</" + std::string(asciiName) + ">") {}

// Unlike ReadTag, no blanks are skipped first, so the column must start exactly at the position.
bool Scanner::TakeColumn(const ColumnForm& form, bool& null, std::string_view& text) {
    if (Take(form.empty)) {
        null = true;
        return true;
    }
    const size_t start = pos_;
    if (!Take(form.open)) {
        return false;
    }
    // The first "]]>" ends the section; anything but the end tag right after it (another section,
    // text, blanks) is left to the general way.
    size_t end = text_.find(kCdataEnd, pos_);
    // A value holding "]]>" is split across sections, so it fails here.
    if (end == std::string_view::npos || text_.compare(end, form.close.size(), form.close) != 0) {
        // Undoes taking the open tag, so ReadTag can read the same column again.
        pos_ = start;
        return false;
    }
    null = false;
    text = text_.substr(pos_, end - pos_);
    pos_ = end + form.close.size();
    return true;
}

bool Scanner::AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
}

} // namespace DataManager::CanonicalXml
