#include "helpers/XmlXerces.h"

#include "helpers/TextConversion.h"

#include <xercesc/dom/DOMLSParserFilter.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace Larkwheel::Helper::XmlCore {

namespace {

using xerces::XMLUni;

std::atomic<XMLSize_t> entityExpansionLimit{50000};

std::mutex& XercesStartStopMutex() {
    static std::mutex mutex;
    return mutex;
}

// Remembers the first fatal error and stops the parse there; warnings and errors are let through.
class XmlDOMErrorHandler : public xerces::DOMErrorHandler {
public:
    bool handleError(const xerces::DOMError& error) override {
        if (error.getSeverity() != xerces::DOMError::DOM_SEVERITY_FATAL_ERROR) {
            return true;
        }
        message_ = FromXerces(error.getMessage());
        return false;
    }

    const std::optional<std::u16string>& Message() const { return message_; }

private:
    std::optional<std::u16string> message_;
};

// Answers every request for an outside resource (external DTD, entity, schema) with empty input,
// so a document can neither read local files nor reach the network.
class EmptyResourceResolver : public xerces::DOMLSResourceResolver {
public:
    xerces::DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*,
                                        const XMLCh*) override {
        xerces::DOMLSInput* input = GetLSImplementation()->createLSInput();
        input->setStringData(u"");
        return input; // the parser releases it
    }
};

// Stops the parse at the first element nested deeper than the tree takes. Without it Xerces would
// build the whole document first, and its time grows with the square of the depth: a few hundred
// kilobytes of nested elements would hold the loader for minutes before the tree refused them.
class NestingLimit : public xerces::DOMLSParserFilter {
public:
    FilterAction startElement(xerces::DOMElement*) override {
        if (++depth_ > kMaxElementDepth) {
            exceeded_ = true;
            return FILTER_INTERRUPT;
        }
        return FILTER_ACCEPT;
    }
    FilterAction acceptNode(xerces::DOMNode*) override {
        --depth_; // only elements are shown, each at its end
        return FILTER_ACCEPT;
    }
    xerces::DOMNodeFilter::ShowType getWhatToShow() const override {
        return xerces::DOMNodeFilter::SHOW_ELEMENT;
    }

    bool Exceeded() const { return exceeded_; }

private:
    int depth_ = 0;
    bool exceeded_ = false;
};

void SetIfPossible(xerces::DOMConfiguration& config, const XMLCh* name, bool value) {
    if (config.canSetParameter(name, value)) {
        config.setParameter(name, value);
    }
}

std::optional<std::u16string> Parse(xerces::DOMLSInput& input, const DomConsumer& consume) {
    // Declared before the parser, which refers to them until it is released.
    XmlDOMErrorHandler errors;
    EmptyResourceResolver resolver;
    xerces::SecurityManager limits;
    limits.setEntityExpansionLimit(EntityExpansionLimit());
    NestingLimit nesting;

    XercesPtr<xerces::DOMLSParser> parser(
        GetLSImplementation()->createLSParser(xerces::DOMImplementationLS::MODE_SYNCHRONOUS, nullptr));
    xerces::DOMConfiguration& config = *parser->getDomConfig();
    SetIfPossible(config, XMLUni::fgDOMNamespaces, true);
    config.setParameter(XMLUni::fgDOMErrorHandler, &errors);
    // No validation: only well-formedness decides, so its findings would be ignored anyway, and it
    // would make Xerces read the external DTD (and leak a little for each document that names one).
    config.setParameter(XMLUni::fgDOMValidate, false);
    config.setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    config.setParameter(XMLUni::fgDOMResourceResolver, &resolver);
    config.setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    config.setParameter(XMLUni::fgXercesSecurityManager, &limits);
    parser->setFilter(&nesting);

    try {
        const xerces::DOMDocument* document = parser->parse(&input);
        if (nesting.Exceeded()) {
            return TooDeepMessage();
        }
        if (errors.Message()) {
            return errors.Message();
        }
        if (document == nullptr || document->getDocumentElement() == nullptr) {
            return u"no document element";
        }
        consume(*document);
        return std::nullopt;
    } catch (const xerces::XMLException& e) {
        return FromXerces(e.getMessage());
    } catch (const xerces::DOMException& e) {
        if (nesting.Exceeded()) {
            return TooDeepMessage();
        }
        return FromXerces(e.getMessage());
    } catch (const XmlLoadError& e) {
        return e.message;
    }
}

// The whole content of a regular file; nothing for a folder or a file that cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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
}

void StopXerces() {
    std::lock_guard<std::mutex> lock(XercesStartStopMutex());
    xerces::XMLPlatformUtils::Terminate();
}

xerces::DOMImplementation* GetLSImplementation() {
    return xerces::DOMImplementationRegistry::getDOMImplementation(u"LS");
}

std::u16string FromXerces(const XMLCh* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::optional<std::u16string> ParseXmlText(const std::u16string& text, const DomConsumer& consume) {
    XercesPtr<xerces::DOMLSInput> input(GetLSImplementation()->createLSInput());
    input->setStringData(text.c_str());
    return Parse(*input, consume);
}

std::optional<std::u16string> ParseXmlFile(const std::string& utf8Path, const DomConsumer& consume) {
    const std::u16string widePath = Utf8ToWide(utf8Path);
    const std::optional<std::string> bytes = ReadFileBytes(utf8Path);
    if (!bytes) {
        return u"unable to open primary document entity '" + widePath + u"'";
    }
    // The wrapper owns the source; the source only borrows the bytes.
    xerces::Wrapper4InputSource input(new xerces::MemBufInputSource(
        reinterpret_cast<const XMLByte*>(bytes->data()), bytes->size(), widePath.c_str()));
    return Parse(input, consume);
}

std::optional<std::string> WriteDom(const xerces::DOMDocument& document) {
    xerces::DOMImplementation* implementation = GetLSImplementation();
    XercesPtr<xerces::DOMLSSerializer> serializer(implementation->createLSSerializer());
    xerces::DOMConfiguration& config = *serializer->getDomConfig();
    SetIfPossible(config, XMLUni::fgDOMXMLDeclaration, true);
    SetIfPossible(config, XMLUni::fgDOMWRTFormatPrettyPrint, true);

    xerces::MemBufFormatTarget target(1023);
    XercesPtr<xerces::DOMLSOutput> output(implementation->createLSOutput());
    output->setByteStream(&target);
    if (!serializer->write(&document, output.get())) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()));
}

std::u16string TooDeepMessage() {
    return u"elements are nested more than " + IntToWString(kMaxElementDepth) + u" levels deep";
}

} // namespace Larkwheel::Helper::XmlCore
