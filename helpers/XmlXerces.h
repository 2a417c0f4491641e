#pragma once

// The Xerces-C side of the XML tree: start-up and shut-down and parsing a document.
// Only the XML implementation files include this header (and tests, for the expansion limit).

#include "helpers/XmlCore.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Larkwheel::Helper::XmlCore {

// XMLPlatformUtils::Initialize and Terminate are process-wide and not thread-safe; both layers go
// through these two, which exclude each other under one process-wide mutex. Xerces counts the
// calls; the first Start counts once more, so that Xerces, once started, stays until the process
// ends.
void StartXerces();
void StopXerces();

std::u16string FromXerces(const XMLCh* text);

// Loading refuses documents nested deeper than this (scripts may build deeper trees, which are
// freed and written without recursion).
constexpr int kMaxElementDepth = 1000;
// The load failure of such a document.
std::u16string TooDeepMessage();

// Loading stops a document after this many entity expansions (50000: enough for any real document,
// and a "billion laughs" document stops long before memory runs out). The setter holds for parses
// that start after it; tests lower the limit to reach it quickly.
XMLSize_t EntityExpansionLimit();
void SetEntityExpansionLimit(XMLSize_t limit);

// Thrown by an XmlContent to fail the load with a message, as a parse error would.
struct XmlLoadError {
    std::u16string message;
};

// Parse a document that is already UTF-16 (its encoding declaration is not consulted), or the bytes
// of a file (read here, so any path the file system takes works whatever the locale; the encoding is
// detected from the bytes). Nothing outside the document is ever fetched: external DTDs, entities
// and schemas are not read, and entity expansion is limited. Documents are not validated; only a
// fatal (well-formedness) error fails the parse. `content` receives the document as it is read;
// the result is empty on success and the message otherwise.
std::optional<std::u16string> ParseXmlText(const std::u16string& text, XmlContent& content);
// A file longer than kLongestXmlFile is not read: its tree would take many times its size.
std::optional<std::u16string> ParseXmlFile(const std::string& utf8Path, XmlContent& content);

// The longest XML file read, in bytes: far above any settings file or document a script reads.
constexpr uint64_t kLongestXmlFile = 64 * 1024 * 1024;

} // namespace Larkwheel::Helper::XmlCore
