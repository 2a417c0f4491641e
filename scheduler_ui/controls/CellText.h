#pragma once

#include <string>

// A stored text as a list cell shows it: on one line and at most this many characters. The
// system's error texts end in CR LF, and descriptions may hold line breaks; a cell draws one line
// only, so each line break (CR LF, CR or LF) within the text becomes a space and those at its end
// are dropped.
namespace CellText {

constexpr size_t kMaxLength = 255;

std::u16string OneLine(std::u16string_view text);

} // namespace CellText
