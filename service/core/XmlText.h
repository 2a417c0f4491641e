#pragma once

#include <string>
#include <string_view>

// Writing text into the XML documents the service sends (results, Settings.xml).
namespace SchedulerService {

// Appends a value as the content of an element so that a parser gives back exactly the value:
// CDATA sections for the text, a section split where the value holds "]]>", and character
// references for what CDATA would lose (a carriage return, which parsers turn into a line feed)
// or cannot hold (control characters). Sets `needsXml11` when a control character below U+0020
// other than tab, line feed and carriage return was written: only XML 1.1 carries those. What no
// XML can carry (NUL, U+FFFE, U+FFFF, bytes that are not UTF-8) becomes U+FFFD.
void AppendValue(std::string& out, std::string_view utf8, bool& needsXml11);

// Appends text with &, <, > and quotes escaped (element text or attribute values); characters XML
// cannot carry become U+FFFD.
void AppendEscaped(std::string& out, std::string_view utf8);

// True when the text can be an element name as it stands (ASCII letters, digits, '_', '-' and '.',
// not starting with a digit, '-' or '.').
bool IsElementName(std::string_view name);

} // namespace SchedulerService
