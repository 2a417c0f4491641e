#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The XML tree shared by both helper layers. Each layer derives its own XmlNode and XmlDocument
// from these templates and passes a small description of itself as `Layer`:
//   Node, Document   the layer's own classes
//   Exception        what the layer throws (built from a wide message)
//   ScopedLock       the layer's lock guard, built from `Lock()`
//   Lock()           the layer's XML lock
// Each instantiation has its own ordinal counters, so the layers number their nodes independently.
namespace Larkwheel::Helper::XmlCore {

namespace xerces = XERCES_CPP_NAMESPACE;

// Receives a document's content in document order while it is parsed. Only what the tree keeps
// is handed over: elements with their attributes, text and CDATA sections, and where anything
// else (a comment, a processing instruction, an entity reference with all it expands to) stands
// between them. Text comes as whole runs, as a DOM would hold it in one text node.
class XmlContent {
public:
    virtual void StartElement(std::u16string name) = 0;
    // An attribute of the element started last.
    virtual void Attribute(std::u16string name, std::u16string value) = 0;
    virtual void EndElement() = 0;
    virtual void Text(std::u16string text) = 0;
    // One CDATA section, or a piece of one: pieces that follow each other belong together.
    virtual void Cdata(std::u16string text) = 0;
    virtual void OtherNode() = 0;

protected:
    ~XmlContent() = default;
};
// Parses into an XmlContent; gives the message of what stopped the parse, or nothing.
using XmlParse = std::function<std::optional<std::u16string>(XmlContent&)>;

// Cuts a path at every '/' and drops the empty pieces; blanks belong to the names.
std::vector<std::u16string> SplitXmlPath(std::u16string_view path);

template <class Layer>
class BasicXmlDocument;
template <class Layer>
class TreeBuilder;

// An element: name, the runs of text directly inside it (each optionally a CDATA section), each in
// its place among the owned child elements, and attributes ordered by name in UTF-16 code-unit order.
template <class Layer>
class BasicXmlNode {
public:
    using Node = typename Layer::Node;
    using Document = typename Layer::Document;

    BasicXmlNode(const BasicXmlNode&) = delete;
    BasicXmlNode& operator=(const BasicXmlNode&) = delete;

    // Takes the child over, moves it (and its subtree) into this node's document and gives it the
    // layer's next append ordinal. Returns the child, which stays owned by this node.
    Node* AppendChild(std::unique_ptr<Node> child);

    // The element's last run of text, or its last CDATA section once it has one.
    std::u16string GetInnerText() const;
    // Replaces every run of text directly inside the element by this one, before the child
    // elements, which stay. The CDATA flag is kept: a CDATA node stays one.
    void SetInnerText(std::u16string text);
    // "" when there is no attribute of exactly that name.
    std::u16string GetAttribute(std::u16string_view name) const;

    // The first child of each piece's name in turn, from this node; null when a piece has no
    // match or the path has no piece.
    Node* SelectSingleNode(std::u16string_view path);
    // Every element reached by the path, in document order.
    std::vector<Node*> SelectNodes(std::u16string_view path);
    // The first child named exactly `name` whose ordinal is above that of `previous` (when given).
    Node* FindChild(std::u16string_view name, const Node* previous = nullptr) const;

protected:
    BasicXmlNode(Document* document, Node* parent, std::u16string name, bool cdata);
    // Frees the subtree one node at a time: a tree of any depth is freed without recursion.
    ~BasicXmlNode();

    std::u16string GetName() const { return name_; }
    std::vector<Node*> GetChildNodes() const;
    std::string GetInnerTextAnsi() const;
    void SetAttribute(std::u16string name, std::u16string value);
    void RemoveAttribute(std::u16string_view name);
    // Takes this node out of its parent's children. The parent keeps it alive, so pointers to the
    // detached subtree stay valid until the document goes.
    void RemoveFromParent();

private:
    friend class BasicXmlDocument<Layer>;
    friend class TreeBuilder<Layer>;

    Node& Self() { return static_cast<Node&>(*this); }
    // Gives this node and its subtree (children and detached nodes) the document.
    void SetDocument(Document* document);
    // Moves the children and the detached nodes into `nodes`.
    void HandOverSubtrees(std::vector<std::unique_ptr<Node>>& nodes);

    // A run of text and where it stands: after the first `position` child elements.
    struct TextRun {
        size_t position;
        std::u16string text;
        bool cdata;
    };
    // Only blanks between child elements (the indentation of a formatted document), which
    // writing lays out anew.
    bool HasLayoutTextOnly() const;

    Document* document_;
    std::u16string name_;
    std::vector<TextRun> runs_; // in document order
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Node>> detached_;
    std::map<std::u16string, std::u16string, std::less<>> attributes_;
    Node* parent_;
    // Along a child list the ordinals increase strictly; 64 bits so that a long-running process
    // never wraps the append counter.
    int64_t ordinal_;
    bool cdata_;

    static inline std::atomic<int64_t> creationCounter_{0};
    static inline int64_t appendCounter_ = 0; // guarded by the layer's XML lock
};

// Keeps Xerces initialised for as long as it lives (Xerces counts its users itself).
template <class Layer>
class XercesUse {
public:
    XercesUse();
    ~XercesUse();
    XercesUse(const XercesUse&) = delete;
    XercesUse& operator=(const XercesUse&) = delete;
};

// A document: a root pseudo-node named "" whose first child is the document element. Loading
// parses with Xerces and copies the result into the tree; serialising writes the tree element by
// element (helpers/XmlWriter.h).
template <class Layer>
class BasicXmlDocument {
public:
    using Node = typename Layer::Node;
    using Document = typename Layer::Document;

    BasicXmlDocument(const BasicXmlDocument&) = delete;
    BasicXmlDocument& operator=(const BasicXmlDocument&) = delete;

    // The root pseudo-node; selections and top-level appends start here. Never null.
    Node* GetRoot() const { return root_.get(); }
    // The first top-level element with the XML declaration, pretty-printed, as UTF-8.
    std::string ToText() const;

protected:
    BasicXmlDocument();
    ~BasicXmlDocument();

    // Both replace the tree only when the parse succeeds.
    void LoadFile(const std::string& utf8Path);
    void LoadText(const std::string& utf8Text);

private:
    friend class BasicXmlNode<Layer>;

    std::unique_ptr<Node> MakeRoot();
    // `source` (the path or the text) follows a parse message; `unexpectedMessage` stands for
    // failures that carry no message of their own.
    void Load(const XmlParse& parse, std::u16string_view source, std::u16string_view unexpectedMessage);
    // The text of the tree below `top`, walked without recursion.
    static std::string WriteTree(const Node& top);

    XercesUse<Layer> xerces_; // first member: Xerces outlives the tree
    std::unique_ptr<Node> root_;
};

} // namespace Larkwheel::Helper::XmlCore
