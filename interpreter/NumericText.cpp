/*
 * Reads script number text into 64-bit integers and doubles and writes it back, using only ASCII
 * rules and std::from_chars/std::to_chars so that no locale is consulted. The readers share a
 * front end: SkipSpaceAndSign takes white space and one sign, ScanDecimal finds where a decimal
 * ends, and ParseDecimal converts just that part, with OutOfRange deciding overflow or underflow.
 * ExponentNumber lets ReadInt64 and ReadsAsInteger treat texts such as "1e+006" as the values they
 * denote. FormatDoubleText widens the exponent to three digits, and WriteInt64 builds its digits
 * backward in a stack buffer.
 */
#include "interpreter/NumericText.h"

#include "helpers/LeadingInteger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Larkwheel::NumericText {

namespace {

// White space is the space and the ASCII controls from tab through carriage return: tab, line
// feed, vertical tab, form feed and CR.
bool IsSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
// Lowers ASCII letters only; every other character, non-ASCII letters included, comes back
// unchanged.
char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// `word` must be written in lower case, because only the text side is lowered.
bool StartsWithNoCase(std::u16string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// The extent of a decimal number at `at` (digits, optional fraction, optional exponent).
struct DecimalExtent {
    size_t end = 0;         // one past the last character of the number
    bool hasDigits = false; // at least one mantissa digit
    bool hasExponent = false;
};

// A mantissa needs a digit before or after the point, so ".5" and "5." count, while "." alone
// gives hasDigits false and end 0. An exponent joins the extent only when a digit follows the 'e'
// and its optional sign, so in "2e+x" the number ends after the "2".
DecimalExtent ScanDecimal(std::u16string_view text, size_t at) {
    DecimalExtent extent;
    size_t i = at;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        extent.hasDigits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            extent.hasDigits = true;
        }
    }
    if (!extent.hasDigits) {
        return extent;
    }
    extent.end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                ++j;
            }
            extent.end = j;
            extent.hasExponent = true;
        }
    }
    return extent;
}

// Cuts each unit to a char; the callers pass only text that ScanDecimal or the hex scan accepted,
// which is ASCII.
std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// The magnitude class of a decimal that from_chars found out of range: overflow or underflow.
double OutOfRange(std::u16string_view number) {
    // The sign is outside `number`, so the caller applies it. With significant digits before the
    // point, the magnitude is their count plus the exponent; otherwise it is minus the zeros after
    // the point plus the exponent. For "12e400" that is 2 + 400, which is positive, so the result
    // is infinity; for "0.001e-400" it is -2 - 400, so the result is 0.
    long digitsBeforePoint = 0;
    long zerosAfterPoint = 0;
    bool significant = false;
    bool afterPoint = false;
    long exponent = 0;
    for (size_t i = 0; i < number.size(); ++i) {
        char16_t c = number[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u'e' || c == u'E') {
            // ReadInt32 reads the exponent's optional sign and its digits, clamped to the 32-bit
            // range.
            exponent = NumericText::ReadInt32(number.substr(i + 1));
            break;
        } else if (!afterPoint) {
            significant = significant || c != u'0';
            digitsBeforePoint += significant ? 1 : 0;
        } else if (!significant) {
            if (c == u'0') {
                ++zerosAfterPoint;
            } else {
                significant = true;
            }
        }
    }
    long magnitude = (digitsBeforePoint > 0 ? digitsBeforePoint : -zerosAfterPoint) + exponent;
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// A result out of range becomes infinity or 0 according to its magnitude; any other failure gives
// 0.
double ParseDecimal(std::u16string_view number) {
    std::string narrow = Narrow(number);
    double value = 0;
    auto [ptr, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (ec == std::errc::result_out_of_range) {
        return OutOfRange(number);
    }
    return ec == std::errc() ? value : 0.0;
}

// Sets `negative` and returns the index after the white space and at most one sign: "  -7" gives 3
// and true.
size_t SkipSpaceAndSign(std::u16string_view text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    return i;
}

// As a double, 9223372036854775807.0 is 2^63, so every value at or above it maps to the maximum.
// Likewise -2^63 and below map to the minimum. NaN gives 0, and values in range are truncated
// toward zero, so 2.9 becomes 2.
int64_t ClampToInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

// The decimal at the start of `text` when it is written with an exponent, else false.
bool ExponentNumber(std::u16string_view text, double& value) {
    // Only a number with an exponent counts. "12" and "1.5" return false and leave `value` as it
    // was, while "-2.5e+001" gives -25.
    bool negative = false;
    size_t start = SkipSpaceAndSign(text, negative);
    DecimalExtent extent = ScanDecimal(text, start);
    if (!extent.hasExponent) {
        return false;
    }
    value = ParseDecimal(text.substr(start, extent.end - start));
    value = negative ? -value : value;
    return true;
}

} // namespace

int64_t ReadInt64(std::u16string_view text) {
    double value = 0;
    // Exponent texts such as "1e+006" take the double path, so they read as 1000000 rather than as
    // the 1 before the 'e'.
    if (ExponentNumber(text, value)) {
        return ClampToInt64(value);
    }
    return Helper::ReadLeadingInteger<int64_t>(text);
}

int32_t ReadInt32(std::u16string_view text) {
    return Helper::ReadLeadingInteger<int32_t>(text);
}

double ReadDouble(std::u16string_view text) {
    bool negative = false;
    size_t i = SkipSpaceAndSign(text, negative);
    double magnitude = 0;
    // The words are matched without regard to case, and whatever follows them is ignored, so
    // "Infinity" and "-INF" both read as infinities.
    if (StartsWithNoCase(text, i, "inf")) {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (StartsWithNoCase(text, i, "nan")) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else if (StartsWithNoCase(text, i, "0x") && i + 2 < text.size() && IsHexDigit(text[i + 2])) {
        size_t end = i + 2;
        while (end < text.size() && (IsHexDigit(text[end]) || text[end] == u'.')) {
            ++end;
        }
        std::string narrow = Narrow(text.substr(i + 2, end - i - 2));
        std::from_chars(narrow.data(), narrow.data() + narrow.size(), magnitude, std::chars_format::hex);
    } else {
        DecimalExtent extent = ScanDecimal(text, i);
        if (extent.hasDigits) {
            magnitude = ParseDecimal(text.substr(i, extent.end - i));
        }
    }
    // Text with no number, such as "abc" or a lone "-", leaves magnitude 0; a lone "-" gives -0.0.
    return negative ? -magnitude : magnitude;
}

bool ReadsAsInteger(std::u16string_view text) {
    // Any '.' rules the text out, even in "2.0". A text with no exponent passes whatever it holds.
    // A text with an exponent passes when its value is whole or infinite, so "1e+006" passes and
    // "1e-005" does not.
    if (text.find(u'.') != std::u16string_view::npos) {
        return false;
    }
    double value = 0;
    return !ExponentNumber(text, value) || std::isinf(value) || value == std::trunc(value);
}

bool TakeIntegerPath(std::u16string_view left, std::u16string_view right) {
    return ReadsAsInteger(left) && ReadsAsInteger(right);
}

DoubleText FormatDoubleText(double value) {
    char buffer[32];
    // Six significant digits in general form, as with printf's %g: 1234567 becomes "1.23457e+06".
    // When to_chars fails, `written` is the buffer's start and the text stays empty.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    DoubleText text;
    const char* written = ec == std::errc() ? end : buffer;
    const char* exponent = std::find(static_cast<const char*>(buffer), written, 'e');
    // The exponent gets at least three digits: "1e+06" becomes "1e+006".
    const char* digits = exponent == written ? written : exponent + 2;
    // `digits` is two past the 'e', which skips the 'e' and the sign that follows it, or it is the
    // end when there is no exponent. This copies everything before that point. For "1e+06", one
    // '0' then goes between "1e+" and "06".
    for (const char* c = buffer; c < digits; ++c) {
        text.characters[text.size++] = static_cast<char16_t>(*c);
    }
    for (auto count = written - digits; exponent != written && count < 3; ++count) {
        text.characters[text.size++] = u'0';
    }
    for (const char* c = digits; c < written; ++c) {
        text.characters[text.size++] = static_cast<char16_t>(*c);
    }
    return text;
}

std::u16string FormatDouble(double value) {
    return std::u16string(FormatDoubleText(value).View());
}

void WriteInt64(int64_t value, std::u16string& text) {
    // Digits from the last one back, two per division, straight into 16-bit units.
    char16_t digits[24];
    // The 24 units hold the at most 19 digits of a 64-bit magnitude and a sign.
    char16_t* start = digits + sizeof digits / sizeof digits[0];
    // The magnitude is negated in unsigned arithmetic, so the minimum, -9223372036854775808, gives
    // 2^63 without overflow.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // For 1234 the loop writes "34" and leaves 12. The step below writes '2', and the last step
    // writes '1'.
    while (magnitude >= 100) {
        auto pair = static_cast<unsigned>(magnitude % 100);
        magnitude /= 100;
        *--start = static_cast<char16_t>(u'0' + pair % 10);
        *--start = static_cast<char16_t>(u'0' + pair / 10);
    }
    if (magnitude >= 10) {
        *--start = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    *--start = static_cast<char16_t>(u'0' + magnitude);
    if (value < 0) {
        *--start = u'-';
    }
    // Replaces the text with the written units, which run from `start` to the end of the buffer.
    text.assign(start, static_cast<size_t>(digits + sizeof digits / sizeof digits[0] - start));
}

std::u16string FormatInt64(int64_t value) {
    std::u16string text;
    WriteInt64(value, text);
    return text;
}

} // namespace Larkwheel::NumericText
