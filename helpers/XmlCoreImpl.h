/*
 * Nodes own their child elements and the ones taken out of them, and carry ordinals that rise
 * along each child list: a creation ordinal at construction, replaced by the layer's append
 * ordinal in AppendChild. Loading runs a parse into a TreeBuilder, which fills a fresh root
 * pseudo-node that replaces the old one only on success. Writing walks the document element with
 * an explicit stack into an XmlTextWriter, choosing for each element between layout and writing it
 * as it stands. Destruction, appends, and Xerces start-up and shut-down take the layer's XML lock.
 */
#pragma once

// Member definitions of the shared XML tree. Each layer's implementation file includes this header
// and instantiates the templates for its own layer.

#include "helpers/TextConversion.h"
#include "helpers/XmlCore.h"
#include "helpers/XmlWriter.h"
#include "helpers/XmlXerces.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <iterator>
#include <vector>

namespace Larkwheel::Helper::XmlCore {

// ---- nodes ----

template <class Layer>
BasicXmlNode<Layer>::BasicXmlNode(Document* document, Node* parent, std::u16string name, bool cdata)
    : document_(document), name_(std::move(name)), parent_(parent), ordinal_(++creationCounter_),
      cdata_(cdata) {}

template <class Layer>
BasicXmlNode<Layer>::~BasicXmlNode() {
    // Each node popped here hands its children and detached nodes to the list before its
    // unique_ptr goes at the end of the iteration, so its own destructor finds empty lists and
    // nothing recurses. For root→A→B: pending is [A], then A hands over B and is freed, then B is
    // freed.
    std::vector<std::unique_ptr<Node>> pending;
    HandOverSubtrees(pending);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        node->HandOverSubtrees(pending);
    } // each node goes with nothing left below it
}

template <class Layer>
void BasicXmlNode<Layer>::HandOverSubtrees(std::vector<std::unique_ptr<Node>>& nodes) {
    for (auto* list : {&children_, &detached_}) {
        std::move(list->begin(), list->end(), std::back_inserter(nodes));
        list->clear();
    }
}

template <class Layer>
typename Layer::Node* BasicXmlNode<Layer>::AppendChild(std::unique_ptr<Node> child) {
    Node* appended = children_.emplace_back(std::move(child)).get();
    appended->parent_ = &Self();
    // A free-standing node, made with no document, or a node from another document takes this
    // node's document, together with its whole subtree.
    if (appended->document_ != document_) {
        appended->SetDocument(document_);
    }
    // The append counter is a plain integer, so it is raised under the layer's lock. Child lists
    // grow only through AppendChild, so each list's ordinals rise in append order.
    typename Layer::ScopedLock lock(Layer::Lock());
    appended->ordinal_ = ++appendCounter_;
    return appended;
}

template <class Layer>
void BasicXmlNode<Layer>::SetDocument(Document* document) {
    std::vector<BasicXmlNode*> pending{this};
    while (!pending.empty()) {
        BasicXmlNode* node = pending.back();
        pending.pop_back();
        node->document_ = document;
        for (const auto* list : {&node->children_, &node->detached_}) {
            for (const auto& below : *list) {
                pending.push_back(below.get());
            }
        }
    }
}

template <class Layer>
std::u16string BasicXmlNode<Layer>::GetInnerText() const {
    // The last run is kept until a CDATA run appears, and after that only later CDATA runs replace
    // it. Runs text "a", CDATA "b", text "c" give "b"; runs "a" and "c" give "c"; no runs give "".
    const std::u16string* text = nullptr;
    bool cdataSeen = false;
    for (const TextRun& run : runs_) {
        if (run.cdata || !cdataSeen) {
            text = &run.text;
        }
        cdataSeen = cdataSeen || run.cdata;
    }
    return text != nullptr ? *text : std::u16string();
}

template <class Layer>
void BasicXmlNode<Layer>::SetInnerText(std::u16string text) {
    runs_.clear();
    // An empty text leaves no run, except on a CDATA node, which keeps an empty CDATA run so that
    // it is written back as an empty section.
    if (!text.empty() || cdata_) {
        runs_.push_back({0, std::move(text), cdata_});
    }
}

template <class Layer>
bool BasicXmlNode<Layer>::HasLayoutTextOnly() const {
    // No runs at all count as layout text, since all_of over nothing is true; a CDATA run never
    // does, even when it is blank.
    return std::all_of(runs_.begin(), runs_.end(), [](const TextRun& run) {
        return !run.cdata && run.text.find_first_not_of(u" \t\r\n") == std::u16string::npos;
    });
}

template <class Layer>
std::u16string BasicXmlNode<Layer>::GetAttribute(std::u16string_view name) const {
    const auto found = attributes_.find(name);
    return found != attributes_.end() ? found->second : std::u16string();
}

template <class Layer>
void BasicXmlNode<Layer>::SetAttribute(std::u16string name, std::u16string value) {
    attributes_.insert_or_assign(std::move(name), std::move(value));
}

template <class Layer>
void BasicXmlNode<Layer>::RemoveAttribute(std::u16string_view name) {
    const auto found = attributes_.find(name);
    if (found != attributes_.end()) {
        attributes_.erase(found);
    }
}

template <class Layer>
std::vector<typename Layer::Node*> BasicXmlNode<Layer>::GetChildNodes() const {
    std::vector<Node*> nodes;
    nodes.reserve(children_.size());
    for (const auto& child : children_) {
        nodes.push_back(child.get());
    }
    return nodes;
}

template <class Layer>
std::string BasicXmlNode<Layer>::GetInnerTextAnsi() const {
    return ToAnsi(GetInnerText());
}

template <class Layer>
typename Layer::Node* BasicXmlNode<Layer>::FindChild(std::u16string_view name, const Node* previous) const {
    for (const auto& child : children_) {
        // When previous is given, this yields the next sibling of that name after it, because
        // ordinals rise along the list.
        if (child->name_ == name && (previous == nullptr || child->ordinal_ > previous->ordinal_)) {
            return child.get();
        }
    }
    return nullptr;
}

template <class Layer>
typename Layer::Node* BasicXmlNode<Layer>::SelectSingleNode(std::u16string_view path) {
    const std::vector<std::u16string> pieces = SplitXmlPath(path);
    // An empty path, or one made only of slashes, has no pieces and gives null rather than this
    // node.
    if (pieces.empty()) {
        return nullptr;
    }
    Node* current = &Self();
    for (const std::u16string& piece : pieces) {
        // Only the first match is followed at each level. For "a/b", a second a that holds a b is
        // not tried when the first a has none.
        current = current->FindChild(piece);
        if (current == nullptr) {
            return nullptr;
        }
    }
    return current;
}

// Collects, piece by piece, every child of that name of each node collected so far. One pass over
// each child list gives the same nodes, in the same order, as repeating FindChild with the last
// match, since ordinals increase along a child list.
template <class Layer>
std::vector<typename Layer::Node*> BasicXmlNode<Layer>::SelectNodes(std::u16string_view path) {
    const std::vector<std::u16string> pieces = SplitXmlPath(path);
    if (pieces.empty()) {
        return {};
    }
    // The search starts from this node, so the first piece matches its direct children. For "a/b"
    // with children a1 and a2, the b children of a1 come first, then those of a2.
    std::vector<Node*> collected{&Self()};
    for (const std::u16string& piece : pieces) {
        std::vector<Node*> next;
        for (const Node* node : collected) {
            for (const auto& child : node->children_) {
                if (child->name_ == piece) {
                    next.push_back(child.get());
                }
            }
        }
        collected = std::move(next);
    }
    return collected;
}

template <class Layer>
void BasicXmlNode<Layer>::RemoveFromParent() {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    const auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<Node>& sibling) { return sibling.get() == this; });
    if (found == siblings.end()) {
        return;
    }
    // The text on both sides of the node now stands between the same two siblings.
    const auto index = static_cast<size_t>(found - siblings.begin());
    // With children X, Y, Z and Y removed (index 1), a run at position 2 becomes 1 and a run at 1
    // stays 1, so both now lie between X and Z.
    for (auto& run : parent_->runs_) {
        if (run.position > index) {
            --run.position;
        }
    }
    parent_->detached_.push_back(std::move(*found));
    siblings.erase(found);
}

// ---- Xerces start-up ----

template <class Layer>
XercesUse<Layer>::XercesUse() {
    typename Layer::ScopedLock lock(Layer::Lock());
    try {
        StartXerces();
    } catch (const xerces::XMLException& e) {
        throw typename Layer::Exception(FromXerces(e.getMessage()));
    }
}

template <class Layer>
XercesUse<Layer>::~XercesUse() {
    typename Layer::ScopedLock lock(Layer::Lock());
    StopXerces();
}

// ---- loading ----

// Builds the tree below the root pseudo-node from a document's content. Every run of text and every
// CDATA section is kept in its place among the child elements (CDATA pieces that follow each other
// count as one section); comments, processing instructions and entity references are left out.
template <class Layer>
class TreeBuilder final : public XmlContent {
public:
    using Node = typename Layer::Node;
    using Document = typename Layer::Document;

    TreeBuilder(Document* document, Node& root) : document_(document), open_{{&root, false}} {}

    void StartElement(std::u16string name) override {
        // Loading keeps to the depth that readers of XML documents can be expected to take.
        if (open_.size() > static_cast<size_t>(kMaxElementDepth)) {
            throw XmlLoadError{TooDeepMessage()};
        }
        Open& parent = open_.back();
        parent.afterCdata = false;
        Node* element =
            parent.node->AppendChild(std::make_unique<Node>(document_, parent.node, std::move(name)));
        open_.push_back({element, false});
    }

    void Attribute(std::u16string name, std::u16string value) override {
        open_.back().node->attributes_.insert_or_assign(std::move(name), std::move(value));
    }

    void EndElement() override { open_.pop_back(); }

    void Text(std::u16string text) override {
        Open& current = open_.back();
        current.afterCdata = false;
        Node& node = *current.node;
        // Text read before any child gets position 0, text after the second child gets 2, and so
        // on.
        node.runs_.push_back({node.children_.size(), std::move(text), false});
    }

    void Cdata(std::u16string text) override {
        Open& current = open_.back();
        Node& node = *current.node;
        // Pieces with nothing between them are joined into the last run, which is the CDATA run
        // pushed by the previous piece.
        if (current.afterCdata) {
            node.runs_.back().text += text;
        } else {
            node.runs_.push_back({node.children_.size(), std::move(text), true});
        }
        node.cdata_ = true;
        current.afterCdata = true;
    }

    // A comment or another left-out node still separates two CDATA sections, though it leaves no
    // trace in the tree.
    void OtherNode() override { open_.back().afterCdata = false; }

private:
    struct Open {
        Node* node;
        bool afterCdata; // the node's last child so far is a CDATA section
    };

    Document* document_;
    std::vector<Open> open_; // from the root pseudo-node to the element being read
};

// ---- documents ----

template <class Layer>
BasicXmlDocument<Layer>::BasicXmlDocument() : root_(MakeRoot()) {}

template <class Layer>
BasicXmlDocument<Layer>::~BasicXmlDocument() {
    typename Layer::ScopedLock lock(Layer::Lock());
    root_.reset();
} // xerces_ stops Xerces last

template <class Layer>
std::unique_ptr<typename Layer::Node> BasicXmlDocument<Layer>::MakeRoot() {
    return std::make_unique<Node>(static_cast<Document*>(this), nullptr, u"");
}

template <class Layer>
void BasicXmlDocument<Layer>::LoadFile(const std::string& utf8Path) {
    Load([&utf8Path](XmlContent& content) { return ParseXmlFile(utf8Path, content); }, Utf8ToWide(utf8Path),
         u"Unexpected error parsing xml file");
}

template <class Layer>
void BasicXmlDocument<Layer>::LoadText(const std::string& utf8Text) {
    const std::u16string text = Utf8ToWide(utf8Text);
    Load([&text](XmlContent& content) { return ParseXmlText(text, content); }, text,
         u"Unexpected error parsing xml");
}

template <class Layer>
void BasicXmlDocument<Layer>::Load(const XmlParse& parse, std::u16string_view source,
                                   std::u16string_view unexpectedMessage) {
    using Exception = typename Layer::Exception;
    // The parse fills a separate root, so a failing parse leaves the current tree as it was.
    std::unique_ptr<Node> newRoot = MakeRoot();
    std::optional<std::u16string> failure;
    try {
        TreeBuilder<Layer> builder(static_cast<Document*>(this), *newRoot);
        failure = parse(builder);
    } catch (...) {
        throw Exception(std::u16string(unexpectedMessage));
    }
    if (failure) {
        // For a failure message "m" on file f.xml, the result is "m", a line break, "while
        // parsing:", a line break, then the path. For LoadText the whole text follows instead.
        throw Exception(*failure + u"\r\nwhile parsing:\r\n" + std::u16string(source));
    }
    root_ = std::move(newRoot);
}

template <class Layer>
std::string BasicXmlDocument<Layer>::ToText() const {
    using Exception = typename Layer::Exception;
    const char16_t* const unexpected = u"Unexpected error parsing xml";
    // A document with no element, such as a fresh one, has nothing to write and throws.
    if (root_->children_.empty()) {
        throw Exception(unexpected);
    }
    try {
        // Only the first top-level element is written. Invalid names or characters come out of the
        // writer as DOMException and become the layer's exception.
        return WriteTree(*root_->children_.front());
    } catch (const xerces::XMLException& e) {
        throw Exception(FromXerces(e.getMessage()));
    } catch (const xerces::DOMException& e) {
        throw Exception(FromXerces(e.getMessage()));
    } catch (...) {
        throw Exception(unexpected);
    }
}

// Element-only content is laid out (a line and indentation for each element, the blanks between
// elements left to the layout); an element with text beside its child elements, or with more than
// one run of text, is written as it stands, its runs in their places and nothing added inside it.
template <class Layer>
std::string BasicXmlDocument<Layer>::WriteTree(const Node& top) {
    XmlTextWriter writer;
    struct Step {
        const Node* node;
        size_t nextChild;
        size_t nextRun;
        bool asItStands;
    };
    std::vector<Step> path;
    const auto start = [&writer, &path](const Node& node, bool insideAsItStands) {
        // A leaf with at most one run is laid out, and so is an element whose runs are all blank.
        // For example, <a>x</a> is laid out, while <a>x<b/></a> is written as it stands, together
        // with everything below it.
        const bool laidOut = node.children_.empty() ? node.runs_.size() <= 1 : node.HasLayoutTextOnly();
        const bool asItStands = insideAsItStands || !laidOut;
        if (!asItStands) {
            // For an element with children, the text passed is its last blank run. It is written
            // right after the start tag, and the writer counts its line feed toward the next tag's
            // indentation.
            writer.StartElement(node.name_, node.attributes_, node.GetInnerText(), node.cdata_,
                                !node.children_.empty());
        } else {
            writer.StartElementAsItStands(node.name_, node.attributes_,
                                          node.cdata_ || !node.runs_.empty() || !node.children_.empty());
            if (node.cdata_ && node.runs_.empty()) {
                writer.WriteRun(u"", true);
            }
        }
        path.push_back({&node, 0, 0, asItStands});
    };
    start(top, false);
    while (!path.empty()) {
        Step& step = path.back();
        const Node& node = *step.node;
        if (step.asItStands) {
            // Before child n, every run whose position is at most n is written. When the step
            // comes back to the top after its last child, the runs after that child are written
            // before the end tag.
            for (; step.nextRun < node.runs_.size() && node.runs_[step.nextRun].position <= step.nextChild;
                 ++step.nextRun) {
                writer.WriteRun(node.runs_[step.nextRun].text, node.runs_[step.nextRun].cdata);
            }
        }
        if (step.nextChild < node.children_.size()) {
            // nextChild is advanced before start pushes, because the push may move the Step that
            // step refers to.
            start(*node.children_[step.nextChild++], step.asItStands);
        } else {
            writer.EndElement();
            path.pop_back();
        }
    }
    return writer.Finish();
}

} // namespace Larkwheel::Helper::XmlCore
