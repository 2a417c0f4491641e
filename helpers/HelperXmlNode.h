#pragma once

#include "helpers/Exception.h"
#include "helpers/GlobalLocks.h"
#include "helpers/XmlCore.h"

// The XML tree of the interpreter's and library's helper layer (the scripts' Xml functions).
namespace Larkwheel::Helper::Xml {

class XmlDocument;
class XmlNode;

// What the shared XML tree needs to know about this layer.
struct XmlLayer {
    using Node = XmlNode;
    using Document = XmlDocument;
    using Exception = Helper::Exception;
    using ScopedLock = Threading::ScopedLock;
    static Threading::SyncObject* Lock() { return &XmlLock(); }
};

class XmlNode final : public XmlCore::BasicXmlNode<XmlLayer> {
public:
    // Not put into the parent's children: callers append it.
    XmlNode(XmlDocument* document, XmlNode* parent, std::u16string name)
        : BasicXmlNode(document, parent, std::move(name), false) {}
    // A free-standing element; appending it gives it the parent's document.
    explicit XmlNode(std::u16string name) : BasicXmlNode(nullptr, nullptr, std::move(name), false) {}

    using BasicXmlNode::GetChildNodes;
    using BasicXmlNode::RemoveAttribute;
    using BasicXmlNode::RemoveFromParent;
    using BasicXmlNode::SetAttribute;
};

} // namespace Larkwheel::Helper::Xml
