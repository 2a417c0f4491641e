#pragma once

#include <string>
#include <string_view>

namespace DataManager {

// Writes a request document as text, straight into a buffer that the connection keeps from one
// request to the next:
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
    // About what a statement adds to the document beside its own text.
    static constexpr size_t kStatementOverhead = 64;

    explicit RequestDocumentWriter(std::string& out);
    void AddStatement(std::u16string_view statement);
    // Closes the document and appends the NUL; the buffer then holds the whole request.
    void Finish();

private:
    std::string& out_;
    bool xml11_ = false;
};

} // namespace DataManager
