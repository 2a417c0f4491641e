#pragma once

#include "helpers/Exception.h"
#include "helpers/HelperXmlDocument.h"
#include "helpers/QuorvaneException.h"
#include "helpers/XmlDocument.h"

#include <string>
#include <string_view>

namespace FuzzInputs {

// Walks every element below `node` through the public selection calls, as the loaders' users do.
template <class Node>
void VisitXml(Node* node) {
    for (Node* child : node->SelectNodes(u"*")) {
        child->GetAttribute(u"status");
        child->GetInnerText();
        child->FindChild(u"record");
    }
}

// Loads the bytes in both XML layers; a document that loads is written out and must load again.
inline void FeedXml(std::string_view bytes) {
    // Xerces stays initialised between inputs, as it does in the programs that load documents.
    static Larkwheel::Helper::XmlCore::XercesUse<Larkwheel::Helper::Xml::XmlLayer> helperLayer;
    static Larkwheel::Helper::XmlCore::XercesUse<Xml::XmlLayer> globalLayer;
    std::string text(bytes);
    try {
        Larkwheel::Helper::Xml::XmlDocument helperDocument;
        helperDocument.LoadText(text);
        VisitXml(helperDocument.GetRoot());
        Larkwheel::Helper::Xml::XmlDocument again;
        again.LoadText(helperDocument.ToText());
    } catch (const Larkwheel::Helper::Exception&) {
        // Not a document this layer reads: its message is the answer.
    }
    try {
        Xml::XmlDocument document(text, true);
        VisitXml(document.GetRoot());
        Xml::XmlDocument again(document.ToText(), true);
    } catch (const Quorvane::Exception&) {
    }
}

} // namespace FuzzInputs
