#include "library/common/FamilyModules.h"
#include "library/xml/XmlFunctions.h"

// The module larkwheel-xml.so: the bodies of the Xml functions, which the program registers itself,
// with the helper layer's XML tree and Xerces-C.
using namespace Larkwheel::Library::Xml;

LARKWHEEL_FAMILY_MODULE_RUN_BY(Larkwheel::Library::PlainBodies, CreateXmlDocument, OpenXmlDocument,
                               DestroyXmlDocument, GetRootNode, SelectSingleNode, SelectNodes, AddChildNode,
                               SetInnerText, GetInnerText, SetAttribute, GetAttribute, ExtractXml, SaveXml,
                               RemoveNode, RemoveAttribute)
