/*
 * Instantiates the shared XML templates for this layer and defines the loading constructor.
 */
#include "helpers/XmlDocument.h"

#include "helpers/XmlCoreImpl.h"

namespace Larkwheel::Helper::XmlCore {
// Explicit instantiation places every member of this layer's templates in this file.
template class BasicXmlNode<::Xml::XmlLayer>;
template class XercesUse<::Xml::XmlLayer>;
template class BasicXmlDocument<::Xml::XmlLayer>;
} // namespace Larkwheel::Helper::XmlCore

namespace Xml {

XmlDocument::XmlDocument(const std::string& textOrPath, bool isText) {
    Threading::ScopedLock lock(&XmlLock());
    if (isText) {
        LoadText(textOrPath);
    } else {
        LoadFile(textOrPath);
    }
}

} // namespace Xml
