#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DataManager {

// Writes a request document as text, piece by piece, so that a batch never stands whole in memory
// a second time beside its statements:
//   <?xml version="1.0" encoding="UTF-8" standalone="no" ?>
//   <request>
//     <statement><![CDATA[SQL]]></statement>
//   </request>
// then the NUL that ends a request on the channel. Each statement is converted from UTF-16 to
// UTF-8 once, as it is written; a statement holding a character that CDATA cannot carry (a control
// character, a carriage return) is written as escaped text with character references instead, and
// the declaration then says XML 1.1 when a control character needs it (as the result documents do).
class RequestDocumentWriter {
public:
    // The statements are read as they are written, not copied: they must outlive the writer.
    // `buffer` holds the piece under way (one statement at the most); the caller keeps it from one
    // request to the next.
    RequestDocumentWriter(std::vector<std::u16string_view> statements, std::string& buffer);

    // Writes the next bytes of the request, at most `capacity`, to `out`; 0 once all are written.
    size_t Write(char* out, size_t capacity);

    // The whole request, without its NUL.
    static std::string Text(std::vector<std::u16string_view> statements);

private:
    // Puts the next piece of the document into the buffer; false when there is none.
    bool NextPiece();

    std::vector<std::u16string_view> statements_;
    std::string& buffer_;
    size_t bufferStart_ = 0;
    size_t next_ = 0; // the next statement to write
    bool started_ = false;
    bool finished_ = false;
    bool xml11_ = false;
};

} // namespace DataManager
