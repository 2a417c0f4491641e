#pragma once

#include <string>
#include <string_view>

// The form in which a job's script is stored: Base64 of the script's UTF-8 bytes.
namespace Scheduler::Db {

// Lines of 72 Base64 characters (RFC 4648 alphabet, "=" padding) joined by single line feeds, the
// last line 72 characters or fewer, no line feed at either end; "" for an empty script. The text
// ends at its first NUL character.
std::u16string EncodeScript(std::u16string_view script);

// The script back from its stored form. Characters outside the Base64 alphabet (line feeds,
// blanks, "=") are skipped and the bits of an incomplete last group are dropped, so decoding never
// fails; the bytes are read as UTF-8 up to the first NUL byte.
std::u16string DecodeScript(std::u16string_view stored);

} // namespace Scheduler::Db
