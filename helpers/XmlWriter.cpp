/*
 * Writes the tree as UTF-8 text through a Xerces XMLFormatter whose bytes collect in a string. The
 * constructor writes the XML declaration; callers then nest start, WriteRun and EndElement calls,
 * and take the text once with Finish. The open_ stack keeps each open element's name, its start
 * line, whether it has content and whether it stands as written. Laid-out tags begin a line
 * indented two blanks a level, and blank text ending in a line feed counts toward that layout.
 * Invalid names and characters throw DOMException INVALID_CHARACTER_ERR.
 */
#include "helpers/XmlWriter.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>

namespace Larkwheel::Helper::XmlCore {

namespace xerces = XERCES_CPP_NAMESPACE;
using xerces::XMLFormatter;

namespace {

// Xerces reads every name and text of a DOM node up to its first NUL.
std::u16string_view UpToNul(std::u16string_view text) {
    // find gives npos when there is no NUL, and min then keeps the whole text; "ab", NUL, "c"
    // gives "ab".
    return text.substr(0, std::min(text.size(), text.find(u'\0')));
}

[[noreturn]] void ThrowInvalidCharacter() {
    throw xerces::DOMException(xerces::DOMException::INVALID_CHARACTER_ERR);
}

void CheckName(std::u16string_view name) {
    // isValidName reads up to a NUL, so the name is first copied into a terminated string.
    const std::u16string terminated(UpToNul(name));
    if (!xerces::XMLChar1_0::isValidName(terminated.c_str())) {
        ThrowInvalidCharacter();
    }
}

// A character outside the basic plane counts as one, its two surrogates together; a surrogate on its
// own is no character.
void CheckCharacters(std::u16string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t c = text[at];
        const bool highSurrogate = c >= 0xD800 && c <= 0xDBFF;
        // A high surrogate is checked together with the next unit. A low surrogate alone, or a
        // high one at the end, fails the single-unit check.
        if (highSurrogate && at + 1 < text.size() && xerces::XMLChar1_0::isXMLChar(c, text[at + 1])) {
            ++at;
        } else if (!xerces::XMLChar1_0::isXMLChar(c)) {
            ThrowInvalidCharacter();
        }
    }
}

} // namespace

// Collects the formatter's bytes in a string that grows by doubling.
class StringTarget final : public xerces::XMLFormatTarget {
public:
    void writeChars(const XMLByte* const bytes, const XMLSize_t count, xerces::XMLFormatter* const) override {
        text.append(reinterpret_cast<const char*>(bytes), count);
    }

    std::string text;
};

struct XmlTextWriter::Output {
    // Text goes out unescaped unless a call asks otherwise, and characters the encoding cannot
    // hold become character references by default.
    Output() : formatter(u"UTF-8", u"1.0", &target, XMLFormatter::NoEscapes, XMLFormatter::UnRep_CharRef) {}

    void Markup(std::u16string_view text) { Write(text, XMLFormatter::NoEscapes); }
    void Write(std::u16string_view text, XMLFormatter::EscapeFlags escapes,
               XMLFormatter::UnRepFlags unrepresentable = XMLFormatter::DefaultUnRep) {
        formatter.formatBuf(text.data(), text.size(), escapes, unrepresentable);
    }

    StringTarget target;
    XMLFormatter formatter;
};

XmlTextWriter::XmlTextWriter() : output_(std::make_unique<Output>()) {
    // The declaration has no line break of its own; the first start tag's layout adds it.
    output_->Markup(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
}

XmlTextWriter::~XmlTextWriter() = default;

void XmlTextWriter::LayOutStartTag() {
    if (!open_.empty() && open_.back().asItStands) {
        return;
    }
    const unsigned level = Level();
    // Every start tag begins a line; the document element's children have a blank line before them.
    if (!lineFeedInText_) {
        if (level == 1) {
            NewLine();
        }
        NewLine();
    } else {
        lineFeedInText_ = false;
    }
    Indent(level);
}

void XmlTextWriter::WriteStartTag(const std::u16string& name, const Attributes& attributes) {
    CheckName(name);
    output_->Markup(u"<");
    output_->Markup(UpToNul(name));
    for (const auto& [attribute, value] : attributes) {
        CheckName(attribute);
        const std::u16string_view written = UpToNul(value);
        // Values are checked after being cut at a NUL, then written with attribute escaping.
        CheckCharacters(written);
        output_->Markup(u" ");
        output_->Markup(UpToNul(attribute));
        output_->Markup(u"=\"");
        output_->Write(written, XMLFormatter::AttrEscapes);
        output_->Markup(u"\"");
    }
}

void XmlTextWriter::StartElement(const std::u16string& name, const Attributes& attributes,
                                 const std::u16string& text, bool cdata, bool hasChildren) {
    LayOutStartTag();
    const std::u16string_view characters = UpToNul(text);
    // The line is recorded so EndElement can tell whether the content took lines of its own. With
    // no CDATA flag, no text before a NUL and no children, the tag is closed empty.
    const Open open{&name, line_, cdata || !characters.empty() || hasChildren, false};
    WriteStartTag(name, attributes);
    if (open.hasContent) {
        output_->Markup(u">");
        if (cdata) {
            WriteCdata(text);
        } else if (!characters.empty()) {
            WriteText(characters, true);
        }
    }
    open_.push_back(open);
}

void XmlTextWriter::StartElementAsItStands(const std::u16string& name, const Attributes& attributes,
                                           bool hasContent) {
    LayOutStartTag();
    WriteStartTag(name, attributes);
    if (hasContent) {
        output_->Markup(u">");
    }
    open_.push_back({&name, line_, hasContent, true});
}

void XmlTextWriter::WriteRun(const std::u16string& text, bool cdata) {
    if (cdata) {
        WriteCdata(text);
    } else {
        WriteText(UpToNul(text), false);
    }
}

void XmlTextWriter::EndElement() {
    const Open open = open_.back();
    open_.pop_back();
    if (!open.hasContent) {
        output_->Markup(u"/>");
        return;
    }
    // An element whose content took lines of its own ends on a line of its own.
    const unsigned level = Level();
    // <a>x</a> stays on one line, since no line feed was written after its start tag. An element
    // whose content made the writer start a new line gets its end tag on a new, indented line.
    if (!open.asItStands && open.line != line_) {
        if (!lineFeedInText_) {
            NewLine();
        } else {
            lineFeedInText_ = false;
        }
        if (level == 0) {
            NewLine();
        }
        Indent(level);
    }
    output_->Markup(u"</");
    output_->Markup(UpToNul(*open.name));
    output_->Markup(u">");
}

std::string XmlTextWriter::Finish() {
    // The text ends in a line feed and is moved out, so Finish is called once.
    NewLine();
    return std::move(output_->target.text);
}

// Text of blanks that ends in a line feed and blanks stands for the line break and part of the
// indentation of the next tag.
// Inside content written as it stands, text is only text.
void XmlTextWriter::WriteText(std::u16string_view text, bool laidOut) {
    CheckCharacters(text);
    lineFeedInText_ = false;
    whiteSpaceAfterLineFeed_ = 0;
    // For "\n    " (a line feed and four blanks), whiteSpaceAfterLineFeed_ becomes 5, and the next
    // tag's indentation is cut by two levels.
    if (laidOut && xerces::XMLChar1_0::isAllSpaces(text.data(), text.size())) {
        size_t lineFeed = text.rfind(u'\n');
        if (lineFeed == std::u16string_view::npos) {
            // A lone carriage return also counts as the line end.
            lineFeed = text.rfind(u'\r');
        }
        if (lineFeed != std::u16string_view::npos) {
            lineFeedInText_ = true;
            whiteSpaceAfterLineFeed_ = static_cast<unsigned>(text.size() - lineFeed);
        }
    }
    output_->Write(text, XMLFormatter::CharEscapes);
}

// "]]>" cannot stand inside one CDATA section: the text is written as adjacent sections, split
// after the "]]". Characters the encoding cannot hold are written as character references
// between sections.
void XmlTextWriter::WriteCdata(std::u16string_view text) {
    std::u16string_view rest = text;
    std::vector<std::u16string_view> sections;
    // "a]]>b" splits into "a]]" and ">b", written as <![CDATA[a]]]]><![CDATA[>b]]>, which reads
    // back as the same text.
    for (size_t end = rest.find(u"]]>"); end != std::u16string_view::npos; end = rest.find(u"]]>")) {
        sections.push_back(rest.substr(0, end + 2));
        rest.remove_prefix(end + 2);
    }
    sections.push_back(rest);

    xerces::XMLTranscoder& transcoder = *output_->formatter.getTranscoder();
    for (std::u16string_view section : sections) {
        section = UpToNul(section);
        // An empty text, or one that starts with a NUL, still writes an empty section.
        if (section.empty()) {
            output_->Markup(u"<![CDATA[]]>");
        }
        while (!section.empty()) {
            // This is the length of the leading run the transcoder can encode, or 0 when the first
            // unit cannot be encoded.
            const size_t representable = static_cast<size_t>(
                std::find_if(section.begin(), section.end(),
                             [&transcoder](char16_t c) { return !transcoder.canTranscodeTo(c); }) -
                section.begin());
            if (representable > 0) {
                output_->Markup(u"<![CDATA[");
                output_->Write(section.substr(0, representable), XMLFormatter::NoEscapes,
                               XMLFormatter::UnRep_Fail);
                output_->Markup(u"]]>");
                section.remove_prefix(representable);
                continue;
            }
            do {
                XMLCh reference[32] = u"&#x";
                // Each code unit that cannot be encoded becomes &#x, its value in hexadecimal, and
                // a semicolon.
                xerces::XMLString::binToText(section.front(), reference + 3, 8, 16);
                xerces::XMLString::catString(reference, u";");
                output_->Write(reference, XMLFormatter::NoEscapes, XMLFormatter::UnRep_Fail);
                section.remove_prefix(1);
            } while (!section.empty() && !transcoder.canTranscodeTo(section.front()));
        }
    }
}

void XmlTextWriter::NewLine() {
    // line_ counts only the writer's own line feeds, which EndElement compares with the start
    // tag's line.
    ++line_;
    output_->Markup(u"\n");
}

void XmlTextWriter::Indent(unsigned level) {
    if (whiteSpaceAfterLineFeed_ != 0) {
        // With 5 blanks after the line feed and level 3, two levels count as written and one level
        // (two blanks) is added.
        const unsigned written = whiteSpaceAfterLineFeed_ / 2; // two blanks to a level
        whiteSpaceAfterLineFeed_ = 0;
        level = written < level ? level - written : 0;
    }
    static const std::u16string blanks(2 * kMaxIndentLevel, u' ');
    output_->Markup(std::u16string_view(blanks).substr(0, 2 * std::min(level, kMaxIndentLevel)));
}

} // namespace Larkwheel::Helper::XmlCore
