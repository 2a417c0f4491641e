#pragma once

#include "platform/settings/ResourceTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace FuzzInputs {

// CRC-32 (IEEE 802.3) of the bytes, as the table's trailer carries it.
inline uint32_t TableChecksum(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Reads the bytes as a program file that may end in a resource table. A table that decodes must
// encode again and decode to the same entries.
inline void FeedResourceFile(std::string_view file);

// Reads the bytes as they are, then once more with the trailer's checksum made to match whatever
// the trailer points at, so that damaged tables reach the entry decoder and not only the checksum.
inline void FeedResources(std::string_view file) {
    FeedResourceFile(file);
    if (file.size() < Platform::kResourceTrailerSize) {
        return;
    }
    std::string patched(file);
    auto trailer = Platform::DecodeResourceTrailer(
        std::string_view(patched).substr(patched.size() - Platform::kResourceTrailerSize), patched.size());
    if (trailer) {
        uint32_t crc =
            TableChecksum(std::string_view(patched).substr(trailer->tableOffset, trailer->tableSize));
        size_t at = patched.size() - Platform::kResourceTrailerSize + 20;
        for (int i = 0; i < 4; ++i) {
            patched[at + i] = static_cast<char>(crc >> (8 * i));
        }
        FeedResourceFile(patched);
    }
}

inline void FeedResourceFile(std::string_view file) {
    if (file.size() < Platform::kResourceTrailerSize) {
        return;
    }
    std::string_view trailerBytes = file.substr(file.size() - Platform::kResourceTrailerSize);
    Platform::HasResourceMagic(trailerBytes);
    auto trailer = Platform::DecodeResourceTrailer(trailerBytes, file.size());
    if (!trailer) {
        return;
    }
    auto table =
        Platform::DecodeResourceTable(file.substr(trailer->tableOffset, trailer->tableSize), *trailer);
    if (!table) {
        return;
    }
    auto encoded = Platform::EncodeResourceTable(*table, trailer->tableOffset);
    if (!encoded) {
        std::abort(); // decoded entries always fit the format they came from
    }
    std::string_view again(*encoded);
    auto againTrailer = Platform::DecodeResourceTrailer(
        again.substr(again.size() - Platform::kResourceTrailerSize), trailer->tableOffset + again.size());
    if (!againTrailer) {
        std::abort();
    }
    auto againTable = Platform::DecodeResourceTable(again.substr(0, againTrailer->tableSize), *againTrailer);
    if (!againTable || againTable->size() != table->size()) {
        std::abort();
    }
    for (size_t i = 0; i < table->size(); ++i) {
        const auto& a = (*table)[i];
        const auto& b = (*againTable)[i];
        if (a.type != b.type || a.name != b.name || a.language != b.language || a.data != b.data) {
            std::abort();
        }
    }
}

} // namespace FuzzInputs
