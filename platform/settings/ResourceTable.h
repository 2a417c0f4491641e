#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Resources carried by an executable: a table of typed entries appended to the program file,
// closed by a fixed-size trailer at the very end (see ResourceTable.md for the byte layout).
// This file holds the in-memory model and the encoding; ResourceFile.h reads and writes files.
namespace Platform {

// Last-error codes of the resource functions, in the Win32 numbering.
enum ResourceError : uint32_t {
    kErrorInvalidData = 13,            // the table or its trailer is damaged
    kErrorResourceDataNotFound = 1812, // the file carries no resource table
    kErrorResourceTypeNotFound = 1813, // no entry of the requested type
    kErrorResourceNameNotFound = 1814, // the type exists, but not under the requested name
};

// The type or the name of a resource: a 16-bit number or a text. Texts compare without regard
// to the case of ASCII letters and are kept upper-cased, as the original resource format did.
class ResourceId {
public:
    ResourceId(uint16_t number) : number_(number) {}
    ResourceId(std::u16string_view text);
    ResourceId(const std::u16string& text) : ResourceId(std::u16string_view(text)) {}
    ResourceId(const char16_t* text) : ResourceId(std::u16string_view(text)) {}

    bool IsNumber() const { return !isText_; }
    uint16_t Number() const { return number_; }
    const std::u16string& Text() const { return text_; }

    bool operator==(const ResourceId& other) const;
    bool operator!=(const ResourceId& other) const { return !(*this == other); }

private:
    bool isText_ = false;
    uint16_t number_ = 0;
    std::u16string text_;
};

struct Resource {
    ResourceId type;
    ResourceId name;
    uint16_t language = 0;
    std::string data; // the resource's bytes, exactly as stored
};

// Size in bytes of the trailer that ends every file carrying a table.
constexpr size_t kResourceTrailerSize = 32;
constexpr uint32_t kResourceFormatVersion = 1;

// Where the table of a file lies, as its trailer says.
struct ResourceTrailer {
    uint64_t tableOffset = 0;
    uint64_t tableSize = 0;
    uint32_t version = 0;
    uint32_t checksum = 0;
};

// Encodes a table and its trailer for a program of `programSize` bytes: the result is appended
// directly after the program. nullopt when an entry does not fit the format (a text id of more
// than 65535 code units, data of 4 GiB or more).
std::optional<std::string> EncodeResourceTable(const std::vector<Resource>& resources, uint64_t programSize);

// Whether the last kResourceTrailerSize bytes of a file end with the trailer's magic: a file
// without it carries no table; a file with it whose trailer or table is damaged is corrupt.
bool HasResourceMagic(std::string_view trailerBytes);

// Decodes the trailer (exactly kResourceTrailerSize bytes); nullopt when the magic, the version
// or the table's place in a file of `fileSize` bytes does not fit.
std::optional<ResourceTrailer> DecodeResourceTrailer(std::string_view trailerBytes, uint64_t fileSize);

// Decodes the table bytes the trailer points at; nullopt when the checksum or any entry is damaged.
std::optional<std::vector<Resource>> DecodeResourceTable(std::string_view tableBytes,
                                                         const ResourceTrailer& trailer);

} // namespace Platform
