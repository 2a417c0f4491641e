#include "library/xml/XmlFunctions.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/Folders.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "platform/system/LastError.h"

#include <limits>
#include <memory>

namespace Larkwheel::Library::Xml {

namespace {

Value* NewDocumentHandle(std::unique_ptr<XmlDocumentHandleObject> document) {
    return Value::CreateHandle(u"Xml", u"XmlDocument", document.release());
}

// Creates the file or opens it, empties it and writes the bytes.
void WriteWholeFile(const std::u16string& path, const std::string& bytes, bool withSecurity) {
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        throw Helper::Exception(Helper::GetErrorText(Platform::kErrorFileTooLarge));
    }
    Helper::File file;
    file.OpenOrCreate(path, withSecurity);
    file.Truncate();
    file.Write(std::vector<uint8_t>(bytes.begin(), bytes.end()), static_cast<uint32_t>(bytes.size()));
    file.Close();
}

} // namespace

void CreateXmlDocument::Run() {
    SetResult(NewDocumentHandle(std::make_unique<XmlDocumentHandleObject>()));
}

// A text that names an existing file is loaded from that file; any other text (a missing file, a
// folder) is parsed as XML, so a failure names the text that was parsed.
void OpenXmlDocument::Run() {
    const std::u16string source = TextArgument(*this, 1, u"XmlStringOrXmlFile");
    auto document = std::make_unique<XmlDocumentHandleObject>();
    if (Helper::FileExists(source)) {
        document->Document().LoadFile(WideToUtf8(source));
    } else {
        Platform::SetLastError(Platform::kErrorSuccess); // the negative answer of the file test is no failure
        document->Document().LoadText(WideToUtf8(source));
    }
    SetResult(NewDocumentHandle(std::move(document)));
}

// Releasing through the argument empties the handle cell that every copy of the document handle
// shares; the document handle object takes every node handle made from it along.
void DestroyXmlDocument::Run() {
    Value& document = DocumentValueArgument(*this, 1);
    if (HandleArgument<XmlDocumentHandleObject>(&document) != nullptr) {
        document.ReleaseHandle();
    }
}

void GetRootNode::Run() {
    XmlDocumentHandleObject& document = CheckedDocumentArgument(*this, 1);
    SetResult(document.NewNodeHandle(document.Document().GetRoot()));
}

void SelectSingleNode::Run() {
    XmlNodeHandleObject& parent = NodeArgument(*this, 1);
    const std::u16string path = TextArgument(*this, 2, u"XmlPath");
    SetResult(parent.Document().NewNodeHandle(parent.Node()->SelectSingleNode(path)));
}

void SelectNodes::Run() {
    XmlNodeHandleObject& parent = NodeArgument(*this, 1);
    const std::u16string path = TextArgument(*this, 2, u"XmlPath");
    std::unique_ptr<Value> nodes(Value::CreateArray({}, kNodeArrayType));
    for (Helper::Xml::XmlNode* node : parent.Node()->SelectNodes(path)) {
        nodes->AppendElement(parent.Document().NewNodeHandle(node));
    }
    SetResult(nodes.release());
}

// The name is not tested here: a name that is no XML name makes the document fail to serialise.
// A document has one element at its top: a second one is refused here, where the script can still
// see why, since it could not be written.
void AddChildNode::Run() {
    XmlNodeHandleObject& parent = NodeArgument(*this, 1);
    std::u16string name = TextArgument(*this, 2, u"NodeName");
    if (parent.Node() == parent.Document().Document().GetRoot() && !parent.Node()->GetChildNodes().empty()) {
        throw Helper::Exception(u"Xml.AddChildNode: the document has its root element already; a "
                                u"document has only one.");
    }
    Helper::Xml::XmlNode* child =
        parent.Node()->AppendChild(std::make_unique<Helper::Xml::XmlNode>(std::move(name)));
    SetResult(parent.Document().NewNodeHandle(child));
}

void SetInnerText::Run() {
    XmlNodeHandleObject& node = NodeArgument(*this, 1);
    node.Node()->SetInnerText(TextArgument(*this, 2, u"Text"));
}

void GetInnerText::Run() {
    SetStringResult(NodeArgument(*this, 1).Node()->GetInnerText());
}

void SetAttribute::Run() {
    XmlNodeHandleObject& node = NodeArgument(*this, 1);
    std::u16string name = TextArgument(*this, 2, u"AttributeName");
    std::u16string text = TextArgument(*this, 3, u"AttributeText");
    node.Node()->SetAttribute(std::move(name), std::move(text));
}

void GetAttribute::Run() {
    XmlNodeHandleObject& node = NodeArgument(*this, 1);
    SetStringResult(node.Node()->GetAttribute(TextArgument(*this, 2, u"AttributeName")));
}

void ExtractXml::Run() {
    SetStringResult(Utf8ToWide(LiveDocumentArgument(*this, 1).Document().ToText()));
}

// The document is serialised before the file is touched, so a document that cannot be written
// leaves the file as it was.
void SaveXml::Run() {
    XmlDocumentHandleObject& document = LiveDocumentArgument(*this, 1);
    const std::u16string path = TextArgument(*this, 2, u"FilePath");
    WriteWholeFile(path, document.Document().ToText(), securityFlag);
    SetBoolResult(true);
}

void RemoveNode::Run() {
    NodeArgument(*this, 1).Node()->RemoveFromParent();
}

void RemoveAttribute::Run() {
    XmlNodeHandleObject& node = NodeArgument(*this, 1);
    node.Node()->RemoveAttribute(TextArgument(*this, 2, u"AttributeName"));
}

} // namespace Larkwheel::Library::Xml
