#include "library/xml/XmlHandleObjects.h"

namespace Larkwheel::Library::Xml {

namespace {

const std::u16string kXmlNamespace = u"Xml";
const std::u16string kNodeClass = u"XmlNode";

} // namespace

// Frees the handle object in each cell for every value that shares the cell. The release goes
// through Value::ReleaseHandle, the one place that frees handle objects, so the interpreter's own
// record of live handle objects stays right; one holder value takes each cell in turn.
XmlDocumentHandleObject::~XmlDocumentHandleObject() {
    Value holder(TypeNames::None, u"");
    for (std::shared_ptr<HandleCell>& cell : nodeHandles_) {
        holder.SetHandleCell(std::move(cell));
        holder.ReleaseHandle();
    }
    nodeHandles_.clear();
    document_.reset();
}

Value* XmlDocumentHandleObject::NewNodeHandle(Helper::Xml::XmlNode* node) {
    Value* value = Value::CreateHandle(kXmlNamespace, kNodeClass, new XmlNodeHandleObject(node, this));
    nodeHandles_.push_back(value->GetHandleCell());
    return value;
}

} // namespace Larkwheel::Library::Xml
