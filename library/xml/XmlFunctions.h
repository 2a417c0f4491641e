#pragma once

#include "library/common/FamilyModules.h"
#include "library/xml/XmlArguments.h"

#include <string>
#include <vector>

// The script functions of the Xml family, over the helper layer's XML documents. Documents and the
// nodes selected from them reach scripts as handle values (XmlHandleObjects.h). Their bodies (Run)
// are built into the module larkwheel-xml.so, with Xerces-C.
namespace Larkwheel::Library::Xml {

// The functions work on documents through the handle objects and read their argument values
// only, so a node handle passed in a loop is shared, never copied; DestroyXmlDocument, which
// releases the handle of its argument, is the exception.
template <typename Self>
class XmlFunction : public ModuleFunction<Self, FunctionFamily::Xml> {
public:
    std::u16string GetNamespace() const override { return u"Xml"; }
    bool OnlyReadsArguments() const override { return true; }
};

// Xml.CreateXmlDocument(): a new document handle on a new empty document.
class CreateXmlDocument : public XmlFunction<CreateXmlDocument> {
public:
    std::u16string GetName() const override { return u"CreateXmlDocument"; }
    std::u16string GetReturnType() const override { return kDocumentHandleType; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    void Run();
};

// Xml.OpenXmlDocument(XmlStringOrXmlFile): a new document handle on the document loaded from the file that
// the text names, or else parsed from the text itself.
class OpenXmlDocument : public XmlFunction<OpenXmlDocument> {
public:
    std::u16string GetName() const override { return u"OpenXmlDocument"; }
    std::u16string GetReturnType() const override { return kDocumentHandleType; }
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::String}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlStringOrXmlFile"}; }
    void Run();
};

// Xml.DestroyXmlDocument(XmlDocument): frees the document handle, its document and every node handle made
// from it; nothing for a handle without a live document.
class DestroyXmlDocument : public XmlFunction<DestroyXmlDocument> {
public:
    std::u16string GetName() const override { return u"DestroyXmlDocument"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterTypes() const override { return {kDocumentHandleType}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlDocument"}; }
    bool OnlyReadsArguments() const override { return false; }
    void Run();
};

// Xml.GetRootNode(XmlDocument): a node handle on the root pseudo-node (name ""), whose children are the
// top-level elements.
class GetRootNode : public XmlFunction<GetRootNode> {
public:
    std::u16string GetName() const override { return u"GetRootNode"; }
    std::u16string GetReturnType() const override { return kNodeHandleType; }
    std::vector<std::u16string> GetParameterTypes() const override { return {kDocumentHandleType}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlDocument"}; }
    void Run();
};

// Xml.SelectSingleNode(ParentXmlNode, XmlPath): a node handle on the first node the '/'-separated path
// reaches; it holds no node when nothing matches.
class SelectSingleNode : public XmlFunction<SelectSingleNode> {
public:
    std::u16string GetName() const override { return u"SelectSingleNode"; }
    std::u16string GetReturnType() const override { return kNodeHandleType; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kNodeHandleType, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"ParentXmlNode", u"XmlPath"}; }
    void Run();
};

// Xml.SelectNodes(ParentXmlNode, XmlPath): a node handle on every node the path reaches, in document order;
// empty when nothing matches.
class SelectNodes : public XmlFunction<SelectNodes> {
public:
    std::u16string GetName() const override { return u"SelectNodes"; }
    std::u16string GetReturnType() const override { return kNodeArrayType; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kNodeHandleType, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"ParentXmlNode", u"XmlPath"}; }
    void Run();
};

// Xml.AddChildNode(ParentXmlNode, NodeName): appends a new element of that name as the last child; a node
// handle on it.
class AddChildNode : public XmlFunction<AddChildNode> {
public:
    std::u16string GetName() const override { return u"AddChildNode"; }
    std::u16string GetReturnType() const override { return kNodeHandleType; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kNodeHandleType, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"ParentXmlNode", u"NodeName"}; }
    void Run();
};

// Xml.SetInnerText(XmlNode, Text): replaces the node's text (a CDATA node stays one).
class SetInnerText : public XmlFunction<SetInnerText> {
public:
    std::u16string GetName() const override { return u"SetInnerText"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kNodeHandleType, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlNode", u"Text"}; }
    void Run();
};

// Xml.GetInnerText(XmlNode): the node's text.
class GetInnerText : public XmlFunction<GetInnerText> {
public:
    std::u16string GetName() const override { return u"GetInnerText"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override { return {kNodeHandleType}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlNode"}; }
    void Run();
};

// Xml.SetAttribute(XmlNode, AttributeName, AttributeText): sets the attribute, adding it when absent.
class SetAttribute : public XmlFunction<SetAttribute> {
public:
    std::u16string GetName() const override { return u"SetAttribute"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kNodeHandleType, TypeNames::String, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"XmlNode", u"AttributeName", u"AttributeText"};
    }
    void Run();
};

// Xml.GetAttribute(XmlNode, AttributeName): the attribute's value; "" when the node has none of that name.
class GetAttribute : public XmlFunction<GetAttribute> {
public:
    std::u16string GetName() const override { return u"GetAttribute"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kNodeHandleType, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlNode", u"AttributeName"}; }
    void Run();
};

// Xml.ExtractXml(XmlDocument): the serialised document.
class ExtractXml : public XmlFunction<ExtractXml> {
public:
    std::u16string GetName() const override { return u"ExtractXml"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override { return {kDocumentHandleType}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlDocument"}; }
    void Run();
};

// Xml.SaveXml(XmlDocument, FilePath): writes the serialised document (UTF-8, no byte-order mark) to the file,
// which is created or emptied first; true.
class SaveXml : public XmlFunction<SaveXml> {
public:
    std::u16string GetName() const override { return u"SaveXml"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kDocumentHandleType, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlDocument", u"FilePath"}; }
    void Run();
};

// Xml.RemoveNode(XmlNode): takes the node out of its parent's children; handles on it and below it keep
// working.
class RemoveNode : public XmlFunction<RemoveNode> {
public:
    std::u16string GetName() const override { return u"RemoveNode"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterTypes() const override { return {kNodeHandleType}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlNode"}; }
    void Run();
};

// Xml.RemoveAttribute(XmlNode, AttributeName): removes the attribute of that name; nothing when there is
// none.
class RemoveAttribute : public XmlFunction<RemoveAttribute> {
public:
    std::u16string GetName() const override { return u"RemoveAttribute"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {kNodeHandleType, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"XmlNode", u"AttributeName"}; }
    void Run();
};

} // namespace Larkwheel::Library::Xml
