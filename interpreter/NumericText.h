#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reading and writing the text of script numbers, independent of the C locale.
namespace Larkwheel::NumericText {

// The leading number of a text, read the way the C runtime's wcstoll reads it (leading white
// space, an optional sign, digits up to the first other character, 0 without digits, clamped to the
// 64-bit range). A text in exponent form ("1e+006", as doubles are written) reads as the value it
// denotes, truncated toward zero and clamped.
int64_t ReadInt64(std::u16string_view text);

// The leading integer read as _wtol reads it, clamped to the 32-bit range; no exponent form.
int32_t ReadInt32(std::u16string_view text);

// The leading number read the way wcstod reads decimal text ('.' as the decimal point, an optional
// exponent, "inf" and "nan", hexadecimal after "0x"); 0 when there is no number.
double ReadDouble(std::u16string_view text);

// Whether one operand text allows the 64-bit integer path: it holds no '.' and denotes no fraction
// through a negative exponent.
bool ReadsAsInteger(std::u16string_view text);

// Whether two operand texts take the 64-bit integer path of the operators: neither holds a '.'
// and neither denotes a fraction through a negative exponent ("1e-005").
bool TakeIntegerPath(std::u16string_view left, std::u16string_view right);

// General format with six significant digits and at least three exponent digits, as the
// platform's wide output streams write a double: 2.5, 0.333333, 1e+006, 1.23457e+006.
std::u16string FormatDouble(double value);
// The same text in a buffer of its own, for reading it back without making a string.
struct DoubleText {
    char16_t characters[32];
    size_t size = 0;
    std::u16string_view View() const { return {characters, size}; }
};
DoubleText FormatDoubleText(double value);

// 64-bit two's complement arithmetic that wraps around, as the operators' integer path does.
inline int64_t WrappingAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t WrappingSubtract(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t WrappingMultiply(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

std::u16string FormatInt64(int64_t value);
// FormatInt64 into an existing text, which keeps its storage.
void WriteInt64(int64_t value, std::u16string& text);

} // namespace Larkwheel::NumericText
