/*
 * Streams a request document into chunks of the caller's size. NextPiece renders one piece at a
 * time into the shared buffer: the declaration with the root's start, then each statement, then
 * the root's end with a NUL. Write copies from the buffer and calls NextPiece whenever it is used
 * up. Text drives Write to the end to build the whole request as one string.
 */
#include "data/RequestDocumentWriter.h"

#include "data/XmlValueText.h"

#include <algorithm>
#include <cstring>

namespace DataManager {

namespace {

// A control character other than tab, line feed and carriage return: only XML 1.1 carries it.
bool NeedsXml11(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
}

} // namespace

RequestDocumentWriter::RequestDocumentWriter(std::vector<std::u16string_view> statements, std::string& buffer)
    : statements_(std::move(statements)), buffer_(buffer) {
    // The declaration goes first, so the version is settled before any statement is written.
    xml11_ = std::any_of(statements_.begin(), statements_.end(), NeedsXml11);
    // An empty buffer makes the first Write call NextPiece at once.
    buffer_.clear();
}

bool RequestDocumentWriter::NextPiece() {
    // Only one piece stands in the buffer at a time; its storage stays for the next.
    buffer_.clear();
    bufferStart_ = 0;
    if (!started_) {
        buffer_ = xml11_ ? "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<request>\n"
                         : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<request>\n";
        started_ = true;
    } else if (next_ < statements_.size()) {
        bool needsXml11 = false;
        buffer_ += "\n  <statement>";
        XmlValue::AppendValue(buffer_, statements_[next_++], needsXml11);
        buffer_ += "</statement>\n";
    } else if (!finished_) {
        buffer_ += "\n</request>\n";
        buffer_ += '\0';
        finished_ = true;
    } else {
        return false;
    }
    return true;
}

size_t RequestDocumentWriter::Write(char* out, size_t capacity) {
    size_t written = 0;
    while (written < capacity) {
        // A piece larger than the room left is split across calls: with 64 bytes free and a
        // 100-byte piece, this call copies 64 bytes and the next call copies the other 36.
        if (bufferStart_ == buffer_.size() && !NextPiece()) {
            break;
        }
        size_t size = std::min(capacity - written, buffer_.size() - bufferStart_);
        std::memcpy(out + written, buffer_.data() + bufferStart_, size);
        written += size;
        bufferStart_ += size;
    }
    return written;
}

std::string RequestDocumentWriter::Text(std::vector<std::u16string_view> statements) {
    std::string buffer;
    RequestDocumentWriter writer(std::move(statements), buffer);
    std::string text;
    char piece[65536];
    while (size_t size = writer.Write(piece, sizeof piece)) {
        text.append(piece, size);
    }
    // The request always ends in its NUL, so there is always a byte to drop.
    text.pop_back(); // the NUL
    return text;
}

} // namespace DataManager
