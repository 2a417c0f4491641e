#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text services shared by both helper layers. Every conversion stops at the first NUL of its
// source; failures give empty text, never an exception.
namespace Larkwheel::Helper {

std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

// "ANSI" is code page 1252 both ways; characters 1252 lacks become "?".
std::string ToAnsi(std::u16string_view wide);
std::u16string FromAnsi(std::string_view ansi);

std::u16string IntToWString(int32_t value);

// Removes every character of `set` from both ends of `text`.
std::u16string TrimChars(std::u16string_view text, std::u16string_view set);

} // namespace Larkwheel::Helper

// The global-namespace layer uses the same conversions.
using Larkwheel::Helper::FromAnsi;
using Larkwheel::Helper::IntToWString;
using Larkwheel::Helper::ToAnsi;
using Larkwheel::Helper::TrimChars;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;
