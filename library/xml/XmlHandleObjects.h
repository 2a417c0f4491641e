#pragma once

#include "helpers/HelperXmlDocument.h"
#include "interpreter/HandleObject.h"
#include "interpreter/Value.h"

#include <memory>
#include <vector>

namespace Larkwheel::Library::Xml {

class XmlDocumentHandleObject;

// What a "handle:Xml:XmlNode" value stands for: an element of a document, or nothing when the
// selection that made the handle found nothing. The node belongs to the document; the handle object
// belongs to the document's handle object and dies with it.
class XmlNodeHandleObject final : public HandleObject {
public:
    XmlNodeHandleObject(Helper::Xml::XmlNode* node, XmlDocumentHandleObject* document)
        : node_(node), document_(document) {}

    bool IsValid() const override { return node_ != nullptr; }
    Helper::Xml::XmlNode* Node() const { return node_; }
    XmlDocumentHandleObject& Document() const { return *document_; }

private:
    Helper::Xml::XmlNode* node_;
    XmlDocumentHandleObject* document_;
};

// What a "handle:Xml:XmlDocument" value stands for: a document of its own, and every node handle
// made from it.
//
// Node handle values are copied freely by scripts, so the document cannot know them all. It keeps
// instead the handle cell that all copies of one node handle value share: destroying the document
// releases every node handle object through its cell, and each copy then holds no handle object at
// all, which every function refuses as an invalid handle.
class XmlDocumentHandleObject final : public HandleObject {
public:
    // A new empty document (the root pseudo-node only).
    XmlDocumentHandleObject() : document_(std::make_unique<Helper::Xml::XmlDocument>()) {}
    ~XmlDocumentHandleObject() override;
    XmlDocumentHandleObject(const XmlDocumentHandleObject&) = delete;
    XmlDocumentHandleObject& operator=(const XmlDocumentHandleObject&) = delete;

    bool IsValid() const override { return document_ != nullptr; }
    Helper::Xml::XmlDocument& Document() const { return *document_; }

    // A new "handle:Xml:XmlNode" value, owned by the caller, on a new node handle object that this
    // document handle owns. `node` is one of this document's nodes, or null.
    Value* NewNodeHandle(Helper::Xml::XmlNode* node);

private:
    std::unique_ptr<Helper::Xml::XmlDocument> document_;
    std::vector<std::shared_ptr<HandleCell>> nodeHandles_; // in order of making
};

} // namespace Larkwheel::Library::Xml
