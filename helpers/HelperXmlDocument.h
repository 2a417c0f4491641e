#pragma once

#include "helpers/HelperXmlNode.h"

namespace Larkwheel::Helper::Xml {

// An XML document of the helper layer: made empty, then loaded any number of times (a failed load
// throws Larkwheel::Helper::Exception and leaves the tree as it was).
class XmlDocument final : public XmlCore::BasicXmlDocument<XmlLayer> {
public:
    XmlDocument() = default;

    using BasicXmlDocument::LoadFile;
    using BasicXmlDocument::LoadText;
};

} // namespace Larkwheel::Helper::Xml
