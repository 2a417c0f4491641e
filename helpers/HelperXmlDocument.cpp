/*
 * Instantiates the shared XML node, Xerces-use and document templates once for the helper layer.
 */
#include "helpers/HelperXmlDocument.h"

#include "helpers/XmlCoreImpl.h"

namespace Larkwheel::Helper::XmlCore {
template class BasicXmlNode<Xml::XmlLayer>;
template class XercesUse<Xml::XmlLayer>;
template class BasicXmlDocument<Xml::XmlLayer>;
} // namespace Larkwheel::Helper::XmlCore
