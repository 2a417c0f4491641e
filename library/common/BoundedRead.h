#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

// Reading what comes from outside (a server's answer, a listing) into memory stops at a stated size:
// a server that never ends its answer must not take the program's memory. A longer input fails with
// std::length_error, which a function's failure report prefixes with the function's name.
namespace Larkwheel::Library {

constexpr uint64_t kMebibyte = 1024 * 1024;

// "64 MiB" for 64 * kMebibyte.
inline std::string MebibytesText(uint64_t bytes) {
    return std::to_string(bytes / kMebibyte) + " MiB";
}

// Appends the rest of `in` to `bytes`; when it holds more than `limit` bytes, throws
// std::length_error "<what> is longer than <limit>, the most <whose> may take." once the limit is
// passed, without reading further. Answers the number of bytes read.
inline uint64_t ReadAtMost(std::istream& in, std::string& bytes, uint64_t limit, const std::string& what,
                           const std::string& whose) {
    constexpr std::streamsize kChunk = 64 * 1024;
    char chunk[kChunk];
    uint64_t read = 0;
    while (in) {
        in.read(chunk, kChunk);
        const auto got = static_cast<uint64_t>(in.gcount());
        if (got > limit - read) {
            throw std::length_error(what + " is longer than " + MebibytesText(limit) + ", the most " + whose +
                                    " may take.");
        }
        bytes.append(chunk, got);
        read += got;
    }
    return read;
}

} // namespace Larkwheel::Library
