#include "library/xml/XmlFunctions.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/Folders.h"
#include "helpers/TextConversion.h"
#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "platform/LastError.h"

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

void RegisterFunctions() {
    FunctionTemplateInstance<CreateXmlDocument>();
    FunctionTemplateInstance<OpenXmlDocument>();
    FunctionTemplateInstance<DestroyXmlDocument>();
    FunctionTemplateInstance<GetRootNode>();
    FunctionTemplateInstance<SelectSingleNode>();
    FunctionTemplateInstance<SelectNodes>();
    FunctionTemplateInstance<AddChildNode>();
    FunctionTemplateInstance<SetInnerText>();
    FunctionTemplateInstance<GetInnerText>();
    FunctionTemplateInstance<SetAttribute>();
    FunctionTemplateInstance<GetAttribute>();
    FunctionTemplateInstance<ExtractXml>();
    FunctionTemplateInstance<SaveXml>();
    FunctionTemplateInstance<RemoveNode>();
    FunctionTemplateInstance<RemoveAttribute>();
}

} // namespace

void InstallFunctions() {
    InstallFunctionRegistration(FunctionFamily::Xml, &RegisterFunctions);
}

void CreateXmlDocument::Run() {
    SetResult(NewDocumentHandle(std::make_unique<XmlDocumentHandleObject>()));
}

// A text that names an existing file is loaded from that file; any other text (a missing file, a
// folder) is parsed as XML, so a failure names the text that was parsed.
void OpenXmlDocument::Run() {
    const std::u16string source = TextArgument(1, u"XmlStringOrXmlFile");
    auto document = std::make_unique<XmlDocumentHandleObject>();
    if (Helper::FileExists(source)) {
        document->Document().LoadFile(WideToUtf8(source));
    } else {
        Platform::SetLastError(0); // the negative answer of the file test is no failure
        document->Document().LoadText(WideToUtf8(source));
    }
    SetResult(NewDocumentHandle(std::move(document)));
}

// Releasing through the argument empties the handle cell that every copy of the document handle
// shares; the document handle object takes every node handle made from it along.
void DestroyXmlDocument::Run() {
    Value& document = DocumentValueArgument(1);
    if (dynamic_cast<XmlDocumentHandleObject*>(document.GetHandle()) != nullptr) {
        document.ReleaseHandle();
    }
}

void GetRootNode::Run() {
    XmlDocumentHandleObject& document = CheckedDocumentArgument(1);
    SetResult(document.NewNodeHandle(document.Document().GetRoot()));
}

void SelectSingleNode::Run() {
    XmlNodeHandleObject& parent = NodeArgument(1);
    const std::u16string path = TextArgument(2, u"XmlPath");
    SetResult(parent.Document().NewNodeHandle(parent.Node()->SelectSingleNode(path)));
}

void SelectNodes::Run() {
    XmlNodeHandleObject& parent = NodeArgument(1);
    const std::u16string path = TextArgument(2, u"XmlPath");
    std::unique_ptr<Value> nodes(Value::CreateArray({}, kNodeArrayType));
    for (Helper::Xml::XmlNode* node : parent.Node()->SelectNodes(path)) {
        nodes->elements.emplace_back(parent.Document().NewNodeHandle(node));
    }
    SetResult(nodes.release());
}

// The name is not tested here: a name that is no XML name makes the document fail to serialise.
void AddChildNode::Run() {
    XmlNodeHandleObject& parent = NodeArgument(1);
    std::u16string name = TextArgument(2, u"NodeName");
    Helper::Xml::XmlNode* child =
        parent.Node()->AppendChild(std::make_unique<Helper::Xml::XmlNode>(std::move(name)));
    SetResult(parent.Document().NewNodeHandle(child));
}

void SetInnerText::Run() {
    XmlNodeHandleObject& node = NodeArgument(1);
    node.Node()->SetInnerText(TextArgument(2, u"Text"));
}

void GetInnerText::Run() {
    SetStringResult(NodeArgument(1).Node()->GetInnerText());
}

void SetAttribute::Run() {
    XmlNodeHandleObject& node = NodeArgument(1);
    std::u16string name = TextArgument(2, u"AttributeName");
    std::u16string text = TextArgument(3, u"AttributeText");
    node.Node()->SetAttribute(std::move(name), std::move(text));
}

void GetAttribute::Run() {
    XmlNodeHandleObject& node = NodeArgument(1);
    SetStringResult(node.Node()->GetAttribute(TextArgument(2, u"AttributeName")));
}

void ExtractXml::Run() {
    SetStringResult(Utf8ToWide(LiveDocumentArgument(1).Document().ToText()));
}

// The document is serialised before the file is touched, so a document that cannot be written
// leaves the file as it was.
void SaveXml::Run() {
    XmlDocumentHandleObject& document = LiveDocumentArgument(1);
    const std::u16string path = TextArgument(2, u"FilePath");
    WriteWholeFile(path, document.Document().ToText(), securityFlag);
    SetBoolResult(true);
}

void RemoveNode::Run() {
    NodeArgument(1).Node()->RemoveFromParent();
}

void RemoveAttribute::Run() {
    XmlNodeHandleObject& node = NodeArgument(1);
    node.Node()->RemoveAttribute(TextArgument(2, u"AttributeName"));
}

} // namespace Larkwheel::Library::Xml
