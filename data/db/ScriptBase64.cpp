#include "data/db/ScriptBase64.h"

#include "helpers/TextConversion.h"

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

#include <vector>

namespace Scheduler::Db {

std::u16string EncodeScript(std::u16string_view script) {
    const std::string bytes = WideToUtf8(script);
    // Four characters per three bytes, a line feed per 72 characters, and the last group and line
    // feed that blockend adds.
    std::vector<char> code(bytes.size() / 3 * 4 + bytes.size() / 54 + 8);
    base64_encodestate state;
    base64_init_encodestate(&state);
    int length = base64_encode_block(bytes.data(), static_cast<int>(bytes.size()), code.data(), &state);
    length += base64_encode_blockend(code.data() + length, &state);
    // libb64 ends every line, the last one too, with a line feed; the lines inside stay.
    return TrimChars(Utf8ToWide(std::string_view(code.data(), length)), u" \t\r\n");
}

std::u16string DecodeScript(std::u16string_view stored) {
    const std::string code = ToAnsi(stored);
    std::vector<char> bytes(code.size() / 4 * 3 + 3);
    base64_decodestate state;
    base64_init_decodestate(&state);
    int length = base64_decode_block(code.data(), static_cast<int>(code.size()), bytes.data(), &state);
    return Utf8ToWide(std::string_view(bytes.data(), length));
}

} // namespace Scheduler::Db
