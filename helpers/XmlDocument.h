#pragma once

#include "helpers/XmlNode.h"

#include <string>

namespace Xml {

// An XML document of the global-namespace layer: made empty, or loaded once by its constructor.
class XmlDocument final : public Larkwheel::Helper::XmlCore::BasicXmlDocument<XmlLayer> {
public:
    XmlDocument() = default;
    // Parses `textOrPath` (UTF-8) as the document when `isText` is set, else loads the file it
    // names. Loads run one at a time under the layer's XML lock; a failure throws
    // Quorvane::Exception and no document results.
    XmlDocument(const std::string& textOrPath, bool isText);
};

} // namespace Xml
