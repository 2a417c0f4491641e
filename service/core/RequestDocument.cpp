#include "service/core/RequestDocument.h"

#include "data/CanonicalXml.h"
#include "helpers/TextConversion.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <memory>

namespace SchedulerService {

using namespace xercesc;

namespace {

std::string Utf8(const XMLCh* text) {
    return WideToUtf8(text ? std::u16string_view(text) : std::u16string_view());
}

// Collects the statements while the document streams past; anything else in it is an error.
class RequestHandler : public DefaultHandler {
public:
    std::vector<std::string> statements;

    // Namespaces are off, so the qualified name is the element's whole name.
    void startElement(const XMLCh* const /*uri*/, const XMLCh* const /*localName*/, const XMLCh* const qname,
                      const Attributes& /*attributes*/) override {
        std::u16string_view name(qname);
        ++depth_;
        if (depth_ == 1 && name == u"request") {
            return;
        }
        if (depth_ == 2 && name == u"statement") {
            inStatement_ = true;
            current_.clear();
            return;
        }
        throw RequestDocumentError("Unexpected element '" + Utf8(qname) + "' in the request.");
    }

    void endElement(const XMLCh* const /*uri*/, const XMLCh* const /*localName*/,
                    const XMLCh* const /*qname*/) override {
        if (depth_-- == 2) {
            statements.push_back(WideToUtf8(current_));
            inStatement_ = false;
        }
    }

    void characters(const XMLCh* const text, const XMLSize_t length) override {
        if (inStatement_) {
            current_.append(text, length);
        }
    }

    void startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                  const XMLCh* const /*systemId*/) override {
        // Requests never carry one; refusing it keeps entities and external files out.
        throw RequestDocumentError("A request must not have a document type declaration.");
    }

    void fatalError(const SAXParseException& error) override {
        throw RequestDocumentError("The request is not well-formed XML: " + Utf8(error.getMessage()));
    }
    void error(const SAXParseException& error) override { fatalError(error); }

private:
    int depth_ = 0;
    bool inStatement_ = false;
    std::u16string current_; // UTF-16 as Xerces delivers it; converted once per statement
};

// Reads a request in the form the data layer writes it straight from its bytes, the statements
// staying UTF-8 as they came; false for any other form, which goes to the full parser.
bool ReadCanonicalRequest(std::string_view bytes, std::vector<std::string>& statements) {
    using namespace DataManager::CanonicalXml;
    Scanner scanner(bytes);
    Tag tag;
    if (!scanner.ReadProlog() || !scanner.ReadTag(tag) || tag.name != "request" || !tag.attributes.empty() ||
        tag.kind == Tag::Kind::End) {
        return false;
    }
    if (tag.kind == Tag::Kind::Empty) {
        return scanner.AtEnd();
    }
    std::string scratch;
    Content content;
    for (;;) {
        if (!scanner.ReadTag(tag) || !tag.attributes.empty()) {
            return false;
        }
        if (tag.kind == Tag::Kind::End) {
            return tag.name == "request" && scanner.AtEnd();
        }
        if (tag.name != "statement") {
            return false;
        }
        if (tag.kind == Tag::Kind::Empty) {
            statements.emplace_back();
            continue;
        }
        if (!scanner.ReadContent(content, scratch) || !scanner.ReadTag(tag) || tag.kind != Tag::Kind::End ||
            tag.name != "statement" || (!content.checked && !CheckCharacters(content.text, scanner.Xml11()))) {
            return false;
        }
        statements.emplace_back(content.text);
    }
}

} // namespace

XmlParserSession::XmlParserSession() {
    XMLPlatformUtils::Initialize();
}

XmlParserSession::~XmlParserSession() {
    XMLPlatformUtils::Terminate();
}

std::vector<std::string> ReadRequestDocument(std::string_view bytes) {
    // The request ends in one NUL byte, which is not part of the document.
    while (!bytes.empty() && bytes.back() == '\0') {
        bytes.remove_suffix(1);
    }
    std::vector<std::string> statements;
    if (ReadCanonicalRequest(bytes, statements)) {
        return statements;
    }
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    RequestHandler handler;
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setLexicalHandler(&handler);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "request");
    reader->parse(source);
    return std::move(handler.statements);
}

} // namespace SchedulerService
