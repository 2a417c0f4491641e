#pragma once

#include <charconv>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

// Instants written as a local time with the offset it is shown with, "2024-03-31 03:00 +02" or
// "2024-10-06 02:30 +1030", so that a test says both the wall time and which side of a clock
// change it is on. Converted with the C library (timegm, localtime_r), independently of the code
// under test.

inline int LocalTimeTextNumber(std::string_view text, std::size_t at, std::size_t length) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, value);
    if (error != std::errc() || end != text.data() + at + length) {
        throw std::invalid_argument("bad local time text: " + std::string(text));
    }
    return value;
}

inline std::int64_t InstantOf(std::string_view text) {
    std::tm fields{};
    fields.tm_year = LocalTimeTextNumber(text, 0, 4) - 1900;
    fields.tm_mon = LocalTimeTextNumber(text, 5, 2) - 1;
    fields.tm_mday = LocalTimeTextNumber(text, 8, 2);
    fields.tm_hour = LocalTimeTextNumber(text, 11, 2);
    fields.tm_min = LocalTimeTextNumber(text, 14, 2);
    int offset = LocalTimeTextNumber(text, 18, 2) * 3600;
    if (text.size() > 20) {
        offset += LocalTimeTextNumber(text, 20, 2) * 60;
    }
    if (text[17] == '-') {
        offset = -offset;
    }
    return static_cast<std::int64_t>(timegm(&fields)) - offset;
}

inline std::string TwoDigits(long value) {
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string text(digits, end);
    return text.size() < 2 ? "0" + text : text;
}

// The instant in the process's local time zone, in the form InstantOf reads.
inline std::string LocalTextOf(std::int64_t instant) {
    std::time_t time = static_cast<std::time_t>(instant);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M ", &local);
    long offset = local.tm_gmtoff;
    std::string result = text;
    result += offset < 0 ? '-' : '+';
    long magnitude = offset < 0 ? -offset : offset;
    result += TwoDigits(magnitude / 3600);
    if (magnitude % 3600 != 0) {
        result += TwoDigits(magnitude % 3600 / 60);
    }
    return result;
}
