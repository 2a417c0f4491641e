/*
 * Converts text between UTF-8, UTF-16 and code page 1252 one unit or byte at a time, each public
 * converter first cutting its source at the first NUL. DecodeUtf8 turns UTF-8 into code points,
 * which AppendUtf16 writes out as one unit or a surrogate pair. The reverse joins surrogate pairs
 * and encodes them with AppendUtf8. Both 1252 directions share one table for bytes 0x80..0x9F. Bad
 * input becomes U+FFFD or "?", never an error.
 */
#include "helpers/TextConversion.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace Larkwheel::Helper {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Without a NUL, find answers npos and substr then keeps the whole text.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}
std::u16string_view UpToNul(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

// Code points 0x80..0x9F of code page 1252; 0 marks the five undefined bytes.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Example: U+1F600 less 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low
        // ten bits 0x200 give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Invalid or truncated sequences yield U+FFFD
// and consume only their first byte, so the following bytes get their own chance.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII, and leads
    // above F4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text is caught before any continuation byte is read, so
    // no read passes the end.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates: E0 80 80 decodes to 0, which is
    // below its minimum of 0x800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // Callers pass at most U+10FFFF, so the lead 0xF0 | (cp >> 18) stays within F0..F4.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char ToCp1252(char16_t c) {
    // ASCII and 0xA0..0xFF have the same values in code page 1252 and in UTF-16.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    // A linear search over the 32 entries gives the byte as 0x80 plus the index of the matching
    // entry.
    for (size_t k = 0; k < kCp1252High.size(); ++k) {
        if (kCp1252High[k] != 0 && kCp1252High[k] == c) {
            return static_cast<char>(0x80 + k);
        }
    }
    // The five undefined bytes stand for the C1 controls of the same value, both ways.
    if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] == 0) {
        return static_cast<char>(c);
    }
    // Anything else becomes "?", including U+0080..U+009F controls whose bytes 1252 gives to other
    // characters.
    return '?';
}

} // namespace

std::u16string Utf8ToWide(std::string_view utf8) {
    utf8 = UpToNul(utf8);
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // A run of ASCII characters, most of most texts, is widened as it is: each of its bytes is
        // its own character. Decoding every byte took most of the time of reading a long text.
        size_t run = i;
        while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) {
            ++run;
        }
        if (run > i) {
            const size_t at = out.size();
            out.resize(at + (run - i));
            std::copy(utf8.begin() + static_cast<std::ptrdiff_t>(i),
                      utf8.begin() + static_cast<std::ptrdiff_t>(run),
                      out.begin() + static_cast<std::ptrdiff_t>(at));
            i = run;
            continue;
        }
        // A non-ASCII byte goes through DecodeUtf8, which always advances i by at least one, so
        // the loop ends.
        AppendUtf16(out, DecodeUtf8(utf8, i));
    }
    return out;
}

std::string WideToUtf8(std::u16string_view wide) {
    wide = UpToNul(wide);
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement; // a lone surrogate has no UTF-8 form
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string ToAnsi(std::u16string_view wide) {
    wide = UpToNul(wide);
    std::string out;
    out.reserve(wide.size());
    for (char16_t c : wide) {
        out.push_back(ToCp1252(c));
    }
    return out;
}

std::u16string FromAnsi(std::string_view ansi) {
    ansi = UpToNul(ansi);
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        auto byte = static_cast<unsigned char>(c);
        // Only bytes 0x80..0x9F go through the table; every other byte is its own code point.
        if (byte >= 0x80 && byte < 0xA0) {
            char16_t mapped = kCp1252High[byte - 0x80];
            // Windows maps the five undefined bytes to the C1 control of the same value.
            out.push_back(mapped != 0 ? mapped : static_cast<char16_t>(byte));
        } else {
            out.push_back(byte);
        }
    }
    return out;
}

std::u16string IntToWString(int32_t value) {
    char buffer[16];
    // 16 bytes hold any int32_t, since "-2147483648" is 11 characters; to_chars writes no NUL, so
    // result.ptr ends the text.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::u16string(buffer, result.ptr);
}

std::u16string TrimChars(std::u16string_view text, std::u16string_view set) {
    size_t first = text.find_first_not_of(set);
    // npos here means the text is empty or made only of characters in the set, and the answer is
    // then empty.
    if (first == std::u16string_view::npos) {
        return set.empty() ? std::u16string(text) : std::u16string();
    }
    // Example: "  abc " with the set " " gives first 2 and last 4, so the answer is "abc".
    size_t last = text.find_last_not_of(set);
    return std::u16string(text.substr(first, last - first + 1));
}

} // namespace Larkwheel::Helper
