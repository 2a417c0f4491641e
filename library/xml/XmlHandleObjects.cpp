#include "library/xml/XmlHandleObjects.h"

namespace Larkwheel::Library::Xml {

namespace {

// Frees the handle object in a cell for every value that shares the cell. The release goes through
// Value::ReleaseHandle, the one place that frees handle objects, so the interpreter's own record
// of live handle objects stays right.
void ReleaseThroughCell(const std::shared_ptr<HandleCell>& cell) {
    Value holder(TypeNames::None, u"");
    holder.SetHandleCell(cell);
    holder.ReleaseHandle();
}

} // namespace

XmlDocumentHandleObject::~XmlDocumentHandleObject() {
    for (const std::shared_ptr<HandleCell>& cell : nodeHandles_) {
        ReleaseThroughCell(cell);
    }
    nodeHandles_.clear();
    document_.reset();
}

Value* XmlDocumentHandleObject::NewNodeHandle(Helper::Xml::XmlNode* node) {
    Value* value = Value::CreateHandle(u"Xml", u"XmlNode", new XmlNodeHandleObject(node, this));
    nodeHandles_.push_back(value->GetHandleCell());
    return value;
}

} // namespace Larkwheel::Library::Xml
