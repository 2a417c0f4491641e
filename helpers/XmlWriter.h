#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writes a tree of elements as XML text, one element at a time, so that a tree of any depth is
// written without recursion. The text is what Xerces' DOM serialiser writes for the same elements
// with pretty-printing and the XML declaration (UTF-8, blank lines around the document element's
// children, two spaces of indentation per level, Xerces' escaping), except that the indentation
// stops growing below kMaxIndentLevel: a deep tree then costs its size, not its depth squared.
// Names that are no XML names and text with characters XML cannot hold throw Xerces'
// DOMException (INVALID_CHARACTER_ERR), as building the DOM and writing it would.
namespace Larkwheel::Helper::XmlCore {

class XmlTextWriter {
public:
    using Attributes = std::map<std::u16string, std::u16string, std::less<>>;
    static constexpr unsigned kMaxIndentLevel = 100;

    // Xerces must be initialised while the writer lives.
    XmlTextWriter();
    ~XmlTextWriter();
    XmlTextWriter(const XmlTextWriter&) = delete;
    XmlTextWriter& operator=(const XmlTextWriter&) = delete;

    // Opens an element inside the one opened last (the first is the document element). Its text is
    // written as a CDATA section, split inside each "]]>", when `cdata` is set, else as character
    // data when not empty; `hasChildren` tells whether elements will be opened inside it.
    void StartElement(const std::u16string& name, const Attributes& attributes, const std::u16string& text,
                      bool cdata, bool hasChildren);
    // Opens an element whose content is written as it stands: WriteRun and the elements opened
    // inside it are written without any line break or indentation added.
    void StartElementAsItStands(const std::u16string& name, const Attributes& attributes, bool hasContent);
    // A run of text (a CDATA section when `cdata` is set) inside an element opened as it stands.
    void WriteRun(const std::u16string& text, bool cdata);
    // Closes the element opened last.
    void EndElement();
    // The whole document as UTF-8, once every element is closed.
    std::string Finish();

private:
    struct Output;
    struct Open {
        const std::u16string* name;
        int64_t line;    // the line its start tag is on
        bool hasContent; // anything between its tags (else it is written as an empty-element tag)
        bool asItStands; // its content is written without layout
    };

    // Where a start tag goes: on a line of its own, indented, unless its parent is written as it
    // stands.
    void LayOutStartTag();
    // The start tag up to its attributes, checked as Xerces checks names and values.
    void WriteStartTag(const std::u16string& name, const Attributes& attributes);

    void WriteText(std::u16string_view text, bool laidOut);
    void WriteCdata(std::u16string_view text);
    void NewLine();
    void Indent(unsigned level);
    unsigned Level() const { return static_cast<unsigned>(open_.size()); }

    std::unique_ptr<Output> output_;
    std::vector<Open> open_;
    int64_t line_ = 0;
    bool lineFeedInText_ = false;          // the last text ended in a line feed and blanks
    unsigned whiteSpaceAfterLineFeed_ = 0; // how many characters of it followed its last line feed
};

} // namespace Larkwheel::Helper::XmlCore
