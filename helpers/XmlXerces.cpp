#include "helpers/XmlXerces.h"

#include "helpers/TextConversion.h"
#include "platform/files/FileReadStream.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace Larkwheel::Helper::XmlCore {

namespace {

using xerces::XMLUni;

std::atomic<XMLSize_t> entityExpansionLimit{50000};

std::mutex& XercesStartStopMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands the document's content to an XmlContent as the parser reads it, and remembers the first
// fatal error (warnings and errors are let through). Runs of text are gathered into one piece
// until something else comes, as a DOM gathers them into one text node. Everything an entity
// reference expands to is left out: the tree keeps no entity references, nor what is under them.
class ContentHandler final : public xerces::DefaultHandler {
public:
    explicit ContentHandler(XmlContent& content) : content_(content) {}

    void startElement(const XMLCh*, const XMLCh*, const XMLCh* qualifiedName,
                      const xerces::Attributes& attributes) override {
        ++depth_;
        if (InEntity()) {
            return;
        }
        FlushText();
        sawElement_ = true;
        content_.StartElement(qualifiedName);
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
            content_.Attribute(attributes.getQName(i), attributes.getValue(i));
        }
    }

    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override {
        --depth_;
        if (InEntity()) {
            return;
        }
        FlushText();
        content_.EndElement();
    }

    void characters(const XMLCh* text, const XMLSize_t length) override {
        if (depth_ == 0 || InEntity()) {
            return;
        }
        if (inCdata_) {
            content_.Cdata(std::u16string(text, length));
        } else {
            text_.append(text, length);
            hasText_ = true;
        }
    }

    // Without a content model nothing is ignorable; with one, the DOM still keeps it as text.
    void ignorableWhitespace(const XMLCh* text, const XMLSize_t length) override { characters(text, length); }

    void startCDATA() override {
        FlushText();
        inCdata_ = true;
    }
    void endCDATA() override { inCdata_ = false; }

    void comment(const XMLCh*, const XMLSize_t) override { Other(); }
    void processingInstruction(const XMLCh*, const XMLCh*) override { Other(); }

    void startEntity(const XMLCh*) override {
        Other(); // nothing when inside another one
        ++entityDepth_;
    }
    void endEntity(const XMLCh*) override { --entityDepth_; }

    // Answers every request for an outside resource (external DTD, entity, schema) with empty
    // input, so a document can neither read local files nor reach the network.
    xerces::InputSource* resolveEntity(const XMLCh*, const XMLCh* systemId) override {
        return new xerces::MemBufInputSource(nullptr, 0, systemId != nullptr ? systemId : u""); // adopted
    }

    void fatalError(const xerces::SAXParseException& error) override {
        if (!message_) {
            message_ = FromXerces(error.getMessage());
        }
    }
    void error(const xerces::SAXParseException&) override {}
    void warning(const xerces::SAXParseException&) override {}

    const std::optional<std::u16string>& Message() const { return message_; }
    bool SawElement() const { return sawElement_; }

private:
    bool InEntity() const { return entityDepth_ > 0; }

    // A comment, processing instruction or entity reference: it ends a run of text.
    void Other() {
        if (depth_ == 0 || InEntity()) {
            return;
        }
        FlushText();
        content_.OtherNode();
    }

    void FlushText() {
        if (hasText_) {
            content_.Text(std::move(text_));
            text_.clear();
            hasText_ = false;
        }
    }

    XmlContent& content_;
    std::optional<std::u16string> message_;
    std::u16string text_;
    int depth_ = 0;       // elements open, those inside entity references included
    int entityDepth_ = 0; // entity references open
    bool hasText_ = false;
    bool inCdata_ = false;
    bool sawElement_ = false;
};

std::optional<std::u16string> Parse(const xerces::InputSource& input, XmlContent& content) {
    ContentHandler handler(content);
    xerces::SecurityManager limits;
    limits.setEntityExpansionLimit(EntityExpansionLimit());

    std::unique_ptr<xerces::SAX2XMLReader> parser(xerces::XMLReaderFactory::createXMLReader());
    parser->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    // Namespace declarations stay attributes of their element, as they are in the document.
    parser->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    // No validation: only well-formedness decides, so its findings would be ignored anyway, and it
    // would make Xerces read the external DTD and the schemas the document names.
    parser->setFeature(XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(XMLUni::fgXercesLoadSchema, false);
    parser->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    parser->setProperty(XMLUni::fgXercesSecurityManager, &limits);
    parser->setContentHandler(&handler);
    parser->setLexicalHandler(&handler);
    parser->setErrorHandler(&handler);
    parser->setEntityResolver(&handler);

    try {
        parser->parse(input);
        if (handler.Message()) {
            return handler.Message();
        }
        if (!handler.SawElement()) {
            return u"no document element";
        }
        return std::nullopt;
    } catch (const xerces::XMLException& e) {
        return FromXerces(e.getMessage());
    } catch (const xerces::SAXException& e) {
        return FromXerces(e.getMessage());
    } catch (const XmlLoadError& e) {
        return e.message;
    }
}

// The whole content of a regular file, read up to one byte past kLongestXmlFile; nothing for a
// folder or a file that cannot be read. A pipe or a device is refused when it is opened, without
// waiting for a writer.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::unique_ptr<std::istream> stream = Platform::OpenFileReadStream(path);
    if (stream == nullptr) {
        return std::nullopt;
    }
    std::istream& file = *stream;
    std::string bytes;
    char chunk[64 * 1024];
    while (file && bytes.size() <= kLongestXmlFile) {
        file.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<size_t>(file.gcount()));
    }
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

XMLSize_t EntityExpansionLimit() {
    return entityExpansionLimit.load();
}

void SetEntityExpansionLimit(XMLSize_t limit) {
    entityExpansionLimit.store(limit);
}

void StartXerces() {
    std::lock_guard<std::mutex> lock(XercesStartStopMutex());
    xerces::XMLPlatformUtils::Initialize("en_US");
    // Starting Xerces takes about as long as reading ten thousand elements: once started, it stays
    // started (one use more than its users count) until the process ends, so that a script that
    // opens one document after the other starts it only once.
    static const bool keptStarted = (xerces::XMLPlatformUtils::Initialize("en_US"), true);
    (void)keptStarted;
}

void StopXerces() {
    std::lock_guard<std::mutex> lock(XercesStartStopMutex());
    xerces::XMLPlatformUtils::Terminate();
}

std::u16string FromXerces(const XMLCh* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::optional<std::u16string> ParseXmlText(const std::u16string& text, XmlContent& content) {
    // Read as the UTF-16 it already is, up to its first NUL.
    const size_t length = std::char_traits<char16_t>::length(text.c_str());
    xerces::MemBufInputSource input(reinterpret_cast<const XMLByte*>(text.c_str()), length * sizeof(XMLCh),
                                    u"");
    input.setEncoding(XMLUni::fgXMLChEncodingString);
    return Parse(input, content);
}

std::optional<std::u16string> ParseXmlFile(const std::string& utf8Path, XmlContent& content) {
    const std::u16string widePath = Utf8ToWide(utf8Path);
    const std::optional<std::string> bytes = ReadFileBytes(utf8Path);
    if (!bytes) {
        return u"unable to open primary document entity '" + widePath + u"'";
    }
    if (bytes->size() > kLongestXmlFile) {
        return u"the file is longer than " + IntToWString(kLongestXmlFile / (1024 * 1024)) +
               u" MiB, the most an XML document may take";
    }
    // The source only borrows the bytes.
    xerces::MemBufInputSource input(reinterpret_cast<const XMLByte*>(bytes->data()), bytes->size(),
                                    widePath.c_str());
    return Parse(input, content);
}

std::u16string TooDeepMessage() {
    return u"elements are nested more than " + IntToWString(kMaxElementDepth) + u" levels deep";
}

} // namespace Larkwheel::Helper::XmlCore
