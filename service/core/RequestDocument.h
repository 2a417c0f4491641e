#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace SchedulerService {

// A request that is not the data layer's request document.
class RequestDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps Xerces-C initialised while it lives. The service makes one before its channel threads start
// and keeps it until they have ended.
class XmlParserSession {
public:
    XmlParserSession();
    ~XmlParserSession();
    XmlParserSession(const XmlParserSession&) = delete;
    XmlParserSession& operator=(const XmlParserSession&) = delete;
};

// Reads the statements of a request, in document order, as UTF-8:
//   <request><statement><![CDATA[SQL]]></statement>...</request>
// followed by one NUL byte. The text of a statement is all of its character data (CDATA sections
// and plain text alike). A document type declaration, an element other than these two, or a
// document that is not well-formed throws RequestDocumentError. Needs a live XmlParserSession.
std::vector<std::string> ReadRequestDocument(std::string_view bytes);

} // namespace SchedulerService
