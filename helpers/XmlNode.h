#pragma once

#include "helpers/GlobalLocks.h"
#include "helpers/QuorvaneException.h"
#include "helpers/XmlCore.h"

// The XML tree of the global-namespace helper layer (the data layer's exchange documents and the
// service's settings file).
namespace Xml {

class XmlDocument;
class XmlNode;

// What the shared XML tree needs to know about this layer.
struct XmlLayer {
    using Node = XmlNode;
    using Document = XmlDocument;
    using Exception = Quorvane::Exception;
    using ScopedLock = Threading::ScopedLock;
    static Threading::SyncObject* Lock() { return &XmlLock(); }
};

class XmlNode final : public Larkwheel::Helper::XmlCore::BasicXmlNode<XmlLayer> {
public:
    // Not put into the parent's children: callers append it.
    XmlNode(XmlDocument* document, XmlNode* parent, std::u16string name)
        : BasicXmlNode(document, parent, std::move(name), false) {}
    // A free-standing element, written back as a CDATA section when `cdata` is set.
    XmlNode(std::u16string name, bool cdata) : BasicXmlNode(nullptr, nullptr, std::move(name), cdata) {}

    using BasicXmlNode::GetChildNodes;
    using BasicXmlNode::GetInnerTextAnsi;
    using BasicXmlNode::GetName;
};

} // namespace Xml
