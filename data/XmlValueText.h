#pragma once

#include <string>
#include <string_view>

// Writing text into the XML documents of the channel (requests, results) and the service's own
// (Settings.xml).
namespace DataManager::XmlValue {

// Appends a value as the content of an element so that a parser gives back exactly the value, in
// one of two forms a reader takes whole: CDATA (split into adjacent sections where the value holds
// "]]>"), or, when the value holds a character CDATA would lose or cannot hold (a carriage return,
// which parsers turn into a line feed, or a control character), escaped text with character
// references. Sets `needsXml11` when a control character below U+0020 other than tab, line feed and
// carriage return was written: only XML 1.1 carries those. What no XML can carry (NUL, U+FFFE,
// U+FFFF, bytes that are not UTF-8) becomes U+FFFD.
void AppendValue(std::string& out, std::string_view utf8, bool& needsXml11);
// The same for UTF-16 text, converted to UTF-8 as it is written; an unpaired surrogate becomes
// U+FFFD.
void AppendValue(std::string& out, std::u16string_view utf16, bool& needsXml11);

// True when AppendValue writes the value as it stands in one CDATA section: printable ASCII without
// "]]>" (most values: numbers, ids, names).
bool IsPlainValue(std::string_view utf8);

// Appends text with &, <, > and double quotes escaped, for documents declared XML 1.0: control
// characters and what no XML can carry become U+FFFD.
void AppendEscaped(std::string& out, std::string_view utf8);

// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// True when the text can be an element name as it stands (ASCII letters, digits, '_', '-' and '.',
// not starting with a digit, '-' or '.').
bool IsElementName(std::string_view name);

} // namespace DataManager::XmlValue
