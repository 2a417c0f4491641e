#pragma once

#include <string>
#include <string_view>

// Reading the XML that the channel's own writers produce, straight from its bytes: a declaration
// of version 1.0 or 1.1 in UTF-8, elements with plain attributes, CDATA sections and text with the
// predefined entities and character references. What it accepts it reads exactly as a conforming
// parser would; for anything else (comments, processing instructions, a document type, another
// encoding, a literal carriage return, names beyond ASCII, characters it does not vouch for) a step
// answers false and the caller hands the whole document to a full XML parser, which reads it or
// says why it is not well-formed.
namespace DataManager::CanonicalXml {

struct Tag {
    enum class Kind { Start, Empty, End };
    Kind kind = Kind::Start;
    std::string_view name;
    std::string_view attributes; // what stands between the name and the tag's end, checked
};

// An element's character content: the text of its CDATA sections and text pieces, joined.
struct Content {
    std::string_view text;
    // True when every character has been checked already; otherwise the text is one literal
    // piece of the document, which the caller checks (AppendUtf16 or CheckCharacters).
    bool checked = false;
};

// The forms in which the service writes a column: "<Name/>" (NULL) and
// "<Name><![CDATA[" value "]]></Name>", their tags made once per result.
struct ColumnForm {
    explicit ColumnForm(std::string_view asciiName);

    std::string empty;
    std::string open;
    std::string close;
};

class Scanner {
public:
    // `document` without the NULs a channel message may end with.
    explicit Scanner(std::string_view document) : text_(document) {}
    // Goes on at `position` of a document whose declaration (xml11) was read before.
    Scanner(std::string_view document, size_t position, bool xml11)
        : text_(document), pos_(position), xml11_(xml11) {}
    size_t Position() const { return pos_; }

    // The optional declaration and the blanks after it.
    bool ReadProlog();
    bool Xml11() const { return xml11_; }

    // Blanks, then a start, empty or end tag.
    bool ReadTag(Tag& tag);
    // The content up to the next tag; `scratch` holds it when it had to be joined or decoded.
    bool ReadContent(Content& content, std::string& scratch);
    // True when only blanks are left.
    bool AtEnd();

    // Takes the column at the current position when it stands exactly in one of these forms (a
    // NULL or a single CDATA section), as ReadTag, ReadContent and ReadTag would read it; else
    // takes nothing and answers false. `null` tells which form; `text` is the unchecked value.
    bool TakeColumn(const ColumnForm& form, bool& null, std::string_view& text);

private:
    bool ReadName(std::string_view& name);
    bool ReadAttributes(Tag& tag);
    bool ReadQuoted(std::string_view& value);
    bool AppendDecoded(std::string_view text, std::string& out) const;
    bool AppendReference(std::string_view reference, std::string& out) const;
    void SkipBlanks();
    bool Take(std::string_view expected);

    std::string_view text_;
    size_t pos_ = 0;
    bool xml11_ = false;
};

// The value of attribute `name` in a tag's checked attributes, or false when it has none.
bool FindAttribute(std::string_view attributes, std::string_view name, std::string_view& value);

// True when the UTF-8 text is well-formed and every character may stand in the document literally
// and reaches the application unchanged.
bool CheckCharacters(std::string_view utf8, bool xml11);

// Appends the UTF-8 text as UTF-16; with `check`, answers false (leaving `out` partly written) at
// what CheckCharacters refuses.
bool AppendUtf16(std::u16string& out, std::string_view utf8, bool check, bool xml11);

} // namespace DataManager::CanonicalXml
