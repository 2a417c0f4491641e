#pragma once

#include "app/editor/LanguageDefinition.h"

#include <string>
#include <string_view>
#include <vector>

// Folding of a script from the definition's OUTLINE_DATA: the statement blocks in braces and the
// block comments fold; strings and line comments are passed over, so that braces inside them do
// not count.
struct OutlineRegion {
    size_t start = 0;             // offset of the block's Start
    size_t end = 0;               // offset just after its End
    std::u16string replaceString; // what a folded block shows
    bool operator==(const OutlineRegion& other) const {
        return start == other.start && end == other.end && replaceString == other.replaceString;
    }
};

// Every complete block of the text, ordered by where they end.
std::vector<OutlineRegion> FindOutlineRegions(const LanguageDefinition& definition, std::u16string_view text);

// Fold levels by line, as the editor control takes them.
struct LineFolding {
    int level = 0;                // number of blocks the line lies inside (after their first lines)
    bool header = false;          // a block that spans more lines starts here
    std::u16string replaceString; // of the outermost block starting on the line
};

// Lines are split at "\r\n", "\n" and "\r", as the editor splits them.
std::vector<LineFolding> FoldLines(const std::vector<OutlineRegion>& regions, std::u16string_view text);

// The start offset of each line of the text (the first is 0).
std::vector<size_t> LineStarts(std::u16string_view text);
