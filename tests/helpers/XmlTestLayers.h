#pragma once

// Lets one test body run against both XML layers: each layer loads in its own way.

#include "helpers/HelperXmlDocument.h"
#include "helpers/XmlDocument.h"

#include <memory>
#include <string>

// The interpreter's and library's layer: documents are made empty and then loaded.
struct HelperLayer {
    using Document = Larkwheel::Helper::Xml::XmlDocument;
    using Node = Larkwheel::Helper::Xml::XmlNode;
    using Exception = Larkwheel::Helper::Exception;

    static std::unique_ptr<Document> Parse(const std::string& utf8Text) {
        auto document = std::make_unique<Document>();
        document->LoadText(utf8Text);
        return document;
    }
    static std::unique_ptr<Document> Open(const std::string& utf8Path) {
        auto document = std::make_unique<Document>();
        document->LoadFile(utf8Path);
        return document;
    }
    static std::unique_ptr<Node> Element(std::u16string name) {
        return std::make_unique<Node>(std::move(name));
    }
};

// The global-namespace layer: documents load in their constructor.
struct GlobalLayer {
    using Document = Xml::XmlDocument;
    using Node = Xml::XmlNode;
    using Exception = Quorvane::Exception;

    static std::unique_ptr<Document> Parse(const std::string& utf8Text) {
        return std::make_unique<Document>(utf8Text, true);
    }
    static std::unique_ptr<Document> Open(const std::string& utf8Path) {
        return std::make_unique<Document>(utf8Path, false);
    }
    static std::unique_ptr<Node> Element(std::u16string name) {
        return std::make_unique<Node>(std::move(name), false);
    }
};

// What ToText writes before the document element.
inline const std::string kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
