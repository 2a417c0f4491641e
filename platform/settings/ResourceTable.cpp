/*
 * Encodes and decodes the resource table: a count, then entries of type id, name id, language,
 * data length and data, all little-endian. A trailer follows with the program size, the table
 * size, the format version, a CRC-32 of the table and the magic; 8+8+4+4+8 = 32 bytes, which
 * matches kResourceTrailerSize. Writer appends fields to a string. Reader takes them back with
 * bounds checks and a sticky failure flag, so decoders check once at the end. Decoding reads the
 * trailer first, checking where the table lies, then the table, checking the checksum, each entry,
 * and that no bytes are left over.
 */
#include "platform/settings/ResourceTable.h"

#include <boost/crc.hpp>

namespace Platform {

namespace {

constexpr std::string_view kMagic = "LARKRSRC";
constexpr uint8_t kIdNumber = 0;
constexpr uint8_t kIdText = 1;

char16_t UpperAscii(char16_t c) {
    // Only ASCII a–z are shifted, by the 0x20 gap between the cases; every other code unit is kept
    // as is.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
}

uint32_t Crc32(std::string_view bytes) {
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

// Appends little-endian integers and ids to the table being encoded.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    template <typename T>
    void Put(T value) {
        for (size_t i = 0; i < sizeof(T); ++i) {
            // Byte i holds bits 8i to 8i+7; for example, Put<uint16_t>(0x1234) appends 0x34 and
            // then 0x12.
            out_.push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
        }
    }

    // A number takes 3 bytes (kind and value). A text takes the kind, a 16-bit length and 2 bytes
    // per code unit; for example, "ICON" takes 1+2+8 = 11 bytes.
    void PutId(const ResourceId& id) {
        if (id.IsNumber()) {
            Put<uint8_t>(kIdNumber);
            Put<uint16_t>(id.Number());
            return;
        }
        Put<uint8_t>(kIdText);
        // The cast would truncate longer texts, which is why EncodeResourceTable checks FitsTable
        // before writing anything.
        Put<uint16_t>(static_cast<uint16_t>(id.Text().size()));
        for (char16_t c : id.Text()) {
            Put<uint16_t>(c);
        }
    }

    void PutBytes(std::string_view bytes) { out_.append(bytes); }

private:
    std::string& out_;
};

// Reads the same items back; every read checks the remaining length, and a failed read leaves
// the reader failed so the caller needs one check at the end.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    template <typename T>
    T Get() {
        // A short read returns 0 and marks the reader failed, so any value read is meaningful only
        // while Failed() is false.
        if (!Have(sizeof(T))) {
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            value |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        }
        pos_ += sizeof(T);
        return static_cast<T>(value);
    }

    std::optional<ResourceId> GetId() {
        uint8_t kind = Get<uint8_t>();
        if (kind == kIdNumber) {
            // If reading the kind byte failed, it reads as 0 and lands here. The reader is then
            // failed, which ReadEntry checks.
            return ResourceId(Get<uint16_t>());
        }
        if (kind != kIdText) {
            failed_ = true;
            return std::nullopt;
        }
        uint16_t length = Get<uint16_t>();
        // The whole text length is checked before reserving, so a damaged length cannot reserve
        // more than the input holds.
        if (!Have(size_t{length} * 2)) {
            return std::nullopt;
        }
        std::u16string text;
        text.reserve(length);
        for (uint16_t i = 0; i < length; ++i) {
            text.push_back(static_cast<char16_t>(Get<uint16_t>()));
        }
        return ResourceId(text);
    }

    std::string GetBytes(size_t count) {
        if (!Have(count)) {
            return {};
        }
        std::string bytes(in_.substr(pos_, count));
        pos_ += count;
        return bytes;
    }

    bool Failed() const { return failed_; }
    bool AtEnd() const { return pos_ == in_.size(); }
    size_t Remaining() const { return in_.size() - pos_; }

private:
    bool Have(size_t count) {
        if (failed_ || count > Remaining()) {
            failed_ = true;
            return false;
        }
        return true;
    }

    std::string_view in_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Numbers always fit. A text fits only if its length fits the 16-bit length field.
bool FitsTable(const ResourceId& id) {
    return id.IsNumber() || id.Text().size() <= UINT16_MAX;
}

std::optional<Resource> ReadEntry(Reader& reader) {
    std::optional<ResourceId> type = reader.GetId();
    std::optional<ResourceId> name = reader.GetId();
    uint16_t language = reader.Get<uint16_t>();
    uint32_t size = reader.Get<uint32_t>();
    // The data length, up to 4 GiB - 1, is checked against the remaining bytes before anything is
    // copied.
    std::string data = reader.GetBytes(size);
    // All fields are read first and failure is checked once, relying on the reader's sticky flag.
    if (reader.Failed() || !type || !name) {
        return std::nullopt;
    }
    return Resource{*type, *name, language, std::move(data)};
}

} // namespace

// Storing the text upper-cased lets operator== compare plainly; "Icon" and "ICON" become equal.
ResourceId::ResourceId(std::u16string_view text) : isText_(true) {
    text_.reserve(text.size());
    for (char16_t c : text) {
        text_.push_back(UpperAscii(c));
    }
}

bool ResourceId::operator==(const ResourceId& other) const {
    // A number never equals a text, not even the number 1 and the text "1".
    if (isText_ != other.isText_) {
        return false;
    }
    return isText_ ? text_ == other.text_ : number_ == other.number_;
}

std::optional<std::string> EncodeResourceTable(const std::vector<Resource>& resources, uint64_t programSize) {
    // The count field is 32 bits, and this check keeps the cast below from truncating.
    if (resources.size() > UINT32_MAX) {
        return std::nullopt;
    }
    for (const Resource& resource : resources) {
        if (!FitsTable(resource.type) || !FitsTable(resource.name) || resource.data.size() > UINT32_MAX) {
            return std::nullopt;
        }
    }
    std::string table;
    Writer writer(table);
    writer.Put<uint32_t>(static_cast<uint32_t>(resources.size()));
    for (const Resource& resource : resources) {
        writer.PutId(resource.type);
        writer.PutId(resource.name);
        writer.Put<uint16_t>(resource.language);
        writer.Put<uint32_t>(static_cast<uint32_t>(resource.data.size()));
        writer.PutBytes(resource.data);
    }

    // The table is kept separate so the size and CRC below cover the table alone, with the trailer
    // appended after it.
    std::string out = table;
    Writer trailer(out);
    // The program size doubles as the table's offset, because the table starts right after the
    // program.
    trailer.Put<uint64_t>(programSize);
    trailer.Put<uint64_t>(table.size());
    trailer.Put<uint32_t>(kResourceFormatVersion);
    trailer.Put<uint32_t>(Crc32(table));
    trailer.PutBytes(kMagic);
    return out;
}

bool HasResourceMagic(std::string_view trailerBytes) {
    return trailerBytes.size() >= kMagic.size() &&
           trailerBytes.substr(trailerBytes.size() - kMagic.size()) == kMagic;
}

std::optional<ResourceTrailer> DecodeResourceTrailer(std::string_view trailerBytes, uint64_t fileSize) {
    if (trailerBytes.size() != kResourceTrailerSize || !HasResourceMagic(trailerBytes) ||
        fileSize < kResourceTrailerSize) {
        return std::nullopt;
    }
    Reader reader(trailerBytes);
    ResourceTrailer trailer;
    trailer.tableOffset = reader.Get<uint64_t>();
    trailer.tableSize = reader.Get<uint64_t>();
    trailer.version = reader.Get<uint32_t>();
    trailer.checksum = reader.Get<uint32_t>();
    // The table lies directly in front of the trailer; anything else means a damaged trailer.
    uint64_t tableEnd = fileSize - kResourceTrailerSize;
    if (trailer.version != kResourceFormatVersion || trailer.tableOffset > tableEnd ||
        trailer.tableSize != tableEnd - trailer.tableOffset) {
        return std::nullopt;
    }
    return trailer;
}

std::optional<std::vector<Resource>> DecodeResourceTable(std::string_view tableBytes,
                                                         const ResourceTrailer& trailer) {
    // The checksum is checked before parsing, so damaged bytes are rejected without reading any
    // entry.
    if (tableBytes.size() != trailer.tableSize || Crc32(tableBytes) != trailer.checksum) {
        return std::nullopt;
    }
    Reader reader(tableBytes);
    uint32_t count = reader.Get<uint32_t>();
    std::vector<Resource> resources;
    // The stored count only bounds the loop and is never used to reserve memory. A failed read
    // ends the loop early.
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        std::optional<Resource> entry = ReadEntry(reader);
        if (!entry) {
            return std::nullopt;
        }
        resources.push_back(std::move(*entry));
    }
    // Bytes left after `count` entries, or a short read, mean the table does not match its
    // trailer.
    if (reader.Failed() || !reader.AtEnd()) {
        return std::nullopt;
    }
    return resources;
}

} // namespace Platform
