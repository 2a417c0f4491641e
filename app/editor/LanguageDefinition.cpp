/*
 * Reads the editor's language definition from XML into a LanguageDefinition.
 * ParseLanguageDefinition loads the text with wxXmlDocument and requires a SETTINGS root. It then
 * walks the OPTIONS, COLOR_DATA, OUTLINE_DATA and HYPERLINKS sections through small lookup helpers
 * that treat a null node as one with no children, so a missing section or element leaves empty
 * strings, empty lists and each flag's default. Stored texts pass through DecodeDefinitionValue
 * and colours through ParseDefinitionColour. LoadBuiltInLanguageDefinition fetches the compiled-in
 * resource and hands it to the parser.
 */
#include "app/editor/LanguageDefinition.h"

#include "app/resources/AppResources.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "interpreter/TextCase.h"
#include "wx_common/WxText.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>

namespace {

// Returns the content of the first element child with this name, so later duplicates are ignored;
// a null node or no match gives an empty string.
std::u16string ChildText(const wxXmlNode* node, const wxString& name) {
    for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name) {
            return FromWx(child->GetNodeContent());
        }
    }
    return {};
}

// Same search as ChildText but returns the node itself; nullptr when absent, which the other
// helpers accept as a node without children.
const wxXmlNode* Child(const wxXmlNode* node, const wxString& name) {
    for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name) {
            return child;
        }
    }
    return nullptr;
}

// Every element child with this name, in document order; empty for a null node.
std::vector<const wxXmlNode*> Children(const wxXmlNode* node, const wxString& name) {
    std::vector<const wxXmlNode*> found;
    for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name) {
            found.push_back(child);
        }
    }
    return found;
}

// The kit's flags are "True"/"False" in any case.
bool Flag(const std::u16string& text, bool absent) {
    // Empty text (element missing or blank) yields the caller's default, so AllowNestedBlocks is
    // true when absent while the other flags are false; any text other than "true" in some case,
    // such as "yes" or "1", is false.
    if (text.empty()) {
        return absent;
    }
    return Larkwheel::ToLowerCopy(text) == u"true";
}

// Escape sequences are kept as stored: they are the very characters that escape.
std::vector<std::u16string> Texts(const wxXmlNode* list, const wxString& element, bool decode = true) {
    // With decode false the escape-sequence lists stay exactly as stored; otherwise each item is
    // decoded without the LT/GT/AMP substitutions.
    std::vector<std::u16string> texts;
    for (const wxXmlNode* node : Children(list, element)) {
        std::u16string text = FromWx(node->GetNodeContent());
        texts.push_back(decode ? DecodeDefinitionValue(text, false) : text);
    }
    return texts;
}

// One keyword group per KEYWORDS element: its colour, case sensitivity defaulting to false, and
// its words in file order.
KeywordGroup ReadKeywords(const wxXmlNode* node) {
    KeywordGroup group;
    group.colour = ParseDefinitionColour(ChildText(node, "Color"));
    group.caseSensitive = Flag(ChildText(node, "CaseSensitive"), false);
    group.words = Texts(node, "Keyword");
    return group;
}

// A missing End element leaves end empty.
ColourBlock ReadColourBlock(const wxXmlNode* node) {
    ColourBlock block;
    block.start = DecodeDefinitionValue(ChildText(node, "Start"), false);
    block.end = DecodeDefinitionValue(ChildText(node, "End"), false);
    block.colour = ParseDefinitionColour(ChildText(node, "Color"));
    block.wholeText = Flag(ChildText(node, "WholeText"), false);
    return block;
}

// Keywords come from a nested KEYWORDS list and are empty when that list is absent.
OutlineBlockType ReadOutlineBlock(const wxXmlNode* node) {
    OutlineBlockType block;
    block.start = DecodeDefinitionValue(ChildText(node, "Start"), false);
    block.end = DecodeDefinitionValue(ChildText(node, "End"), false);
    block.replaceString = DecodeDefinitionValue(ChildText(node, "ReplaceString"), false);
    block.allowNestedBlocks = Flag(ChildText(node, "AllowNestedBlocks"), true);
    block.ignore = Flag(ChildText(node, "Ignore"), false);
    block.keywords = Texts(Child(node, "KEYWORDS"), "Keyword");
    return block;
}

} // namespace

// A character counts as a delimiter when it appears in either list.
bool LanguageDefinition::IsWordDelimiter(char16_t c) const {
    return wordDelimiters.find(c) != std::u16string::npos ||
           specialDelimiters.find(c) != std::u16string::npos;
}

std::u16string DecodeDefinitionValue(std::u16string_view stored, bool delimiterList) {
    // Quotes are stripped only when the value is at least two characters long and both ends are
    // quotes; a lone quote stays.
    if (stored.size() >= 2 && stored.front() == u'"' && stored.back() == u'"') {
        stored = stored.substr(1, stored.size() - 2);
    }
    std::u16string out;
    for (size_t i = 0; i < stored.size(); ++i) {
        char16_t c = stored[i];
        // A backslash is special only before t, n or a quote, so "a\tb" gives a, tab, b; any other
        // backslash, and a trailing one, is copied unchanged.
        if (c == u'\\' && i + 1 < stored.size()) {
            char16_t next = stored[i + 1];
            if (next == u't' || next == u'n' || next == u'"') {
                out += next == u't' ? u'\t' : next == u'n' ? u'\n' : u'"';
                ++i;
                continue;
            }
        }
        // In delimiter lists only, the letter pairs and triple are replaced wherever they occur,
        // so the letters "LT" always become '<' and "AMP" becomes '&'.
        if (delimiterList) {
            std::u16string_view rest = stored.substr(i);
            if (rest.substr(0, 2) == u"LT" || rest.substr(0, 2) == u"GT") {
                out += rest[0] == u'L' ? u'<' : u'>';
                // One less than the token length is skipped here because the loop's own increment
                // consumes the last character.
                ++i;
                continue;
            }
            if (rest.substr(0, 3) == u"AMP") {
                out += u'&';
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

Rgb ParseDefinitionColour(std::u16string_view stored) {
    // Decoding before lowercasing makes quotes and letter case irrelevant: "\"Navy\"" and "navy"
    // give the same colour.
    std::u16string text = Larkwheel::ToLowerCopy(DecodeDefinitionValue(stored, false));
    static const std::map<std::u16string, Rgb> names = {
        {u"black", {0, 0, 0}},       {u"white", {255, 255, 255}},     {u"red", {255, 0, 0}},
        {u"green", {0, 128, 0}},     {u"blue", {0, 0, 255}},          {u"darkgreen", {0, 100, 0}},
        {u"darkred", {139, 0, 0}},   {u"darkblue", {0, 0, 139}},      {u"gray", {128, 128, 128}},
        {u"grey", {128, 128, 128}},  {u"navy", {0, 0, 128}},          {u"maroon", {128, 0, 0}},
        {u"purple", {128, 0, 128}},  {u"orange", {255, 165, 0}},      {u"brown", {165, 42, 42}},
        {u"magenta", {255, 0, 255}}, {u"darkmagenta", {139, 0, 139}}, {u"teal", {0, 128, 128}},
    };
    if (auto named = names.find(text); named != names.end()) {
        return named->second;
    }
    auto hex = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') {
            return c - u'0';
        }
        if (c >= u'a' && c <= u'f') {
            return c - u'a' + 10;
        }
        return -1;
    };
    // Only exactly six hexadecimal digits are accepted; "#0000ff" or "00f" fall through to black.
    if (text.size() == 6 && std::all_of(text.begin(), text.end(), [&](char16_t c) { return hex(c) >= 0; })) {
        // Each pair of digits forms one byte, e.g. "ff8000" gives red 255, green 128, blue 0.
        auto byte = [&](size_t at) { return static_cast<uint8_t>(hex(text[at]) * 16 + hex(text[at + 1])); };
        return {byte(0), byte(2), byte(4)};
    }
    // A default-constructed Rgb, which is black.
    return {};
}

std::optional<LanguageDefinition> ParseLanguageDefinition(std::u16string_view xml) {
    // The UTF-16 text is converted to UTF-8 because the wx stream parser reads bytes.
    std::string utf8 = Larkwheel::Helper::WideToUtf8(xml);
    wxMemoryInputStream stream(utf8.data(), utf8.size());
    wxXmlDocument document;
    // A parse failure, no root, or a root with another name all give nullopt.
    if (!document.Load(stream) || document.GetRoot() == nullptr ||
        document.GetRoot()->GetName() != "SETTINGS") {
        return std::nullopt;
    }
    const wxXmlNode* root = document.GetRoot();
    LanguageDefinition definition;

    const wxXmlNode* options = Child(root, "OPTIONS");
    // The two delimiter lists are decoded with the letter substitutions; IntelliSenseChars is not.
    definition.wordDelimiters = DecodeDefinitionValue(ChildText(options, "WordDelimeters"), true);
    definition.specialDelimiters = DecodeDefinitionValue(ChildText(options, "SpecialDelimiters"), true);
    definition.intelliSenseChars = DecodeDefinitionValue(ChildText(options, "IntelliSenseChars"), false);
    definition.escapeSequences = Texts(Child(options, "EscapeSequences"), "EscapeSequence", false);

    const wxXmlNode* colours = Child(root, "COLOR_DATA");
    // Each KEYWORDS element directly under COLOR_DATA becomes a group, kept in file order, while
    // colour blocks sit one level deeper under BLOCKS.
    for (const wxXmlNode* keywords : Children(colours, "KEYWORDS")) {
        definition.keywordGroups.push_back(ReadKeywords(keywords));
    }
    for (const wxXmlNode* block : Children(Child(colours, "BLOCKS"), "BLOCK")) {
        definition.colourBlocks.push_back(ReadColourBlock(block));
    }

    const wxXmlNode* outline = Child(root, "OUTLINE_DATA");
    definition.outlineCaseSensitive = Flag(ChildText(outline, "CaseSensitive"), false);
    definition.outlineWholeWords = Flag(ChildText(outline, "WholeWords"), false);
    definition.outlineEscapeSequences = Texts(Child(outline, "EscapeSequences"), "EscapeSequence", false);
    for (const wxXmlNode* block : Children(Child(outline, "BLOCKS"), "BLOCK")) {
        definition.outlineBlocks.push_back(ReadOutlineBlock(block));
    }

    const wxXmlNode* links = Child(root, "HYPERLINKS");
    definition.hyperlinks = Flag(ChildText(links, "EnableHyperlinkSupport"), false);
    definition.highlightLinks = Flag(ChildText(links, "HighlightWithColor"), false);
    // URL prefixes are decoded, unlike the escape-sequence lists above.
    definition.urlPrefixes = Texts(Child(links, "URLPrefixes"), "URLPrefix");
    return definition;
}

std::optional<LanguageDefinition> LoadBuiltInLanguageDefinition() {
    // Looks up the resource by type "XML" and id; absent gives nullopt, and its bytes are treated
    // as UTF-8.
    std::optional<std::string_view> bytes = AppResources::Find(u"XML", Ids::kLanguageDefinition);
    if (!bytes) {
        return std::nullopt;
    }
    return ParseLanguageDefinition(Larkwheel::Helper::Utf8ToWide(*bytes));
}
