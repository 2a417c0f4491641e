#pragma once

#include "app/editor/LanguageDefinition.h"

#include <string>
#include <string_view>
#include <vector>

// Folding of a script from the definition's OUTLINE_DATA: the statement blocks in braces and the
// block comments fold; strings and line comments are passed over, so that braces inside them do
// not count. Folding works line by line from the state the lines above left, so an edit refolds
// only the lines from the changed one down to the first whose starting state stays as it was.

// What the lines above leave open where a line starts.
struct OutlineState {
    int depth = 0;      // statement blocks open
    int openBlock = -1; // a foldable block that holds no other (a block comment) still open; -1 none
    bool operator==(const OutlineState& other) const {
        return depth == other.depth && openBlock == other.openBlock;
    }
    bool operator!=(const OutlineState& other) const { return !(*this == other); }
};

// The fold of one line, as the editor control takes it.
struct LineFolding {
    // Blocks the line lies inside: those open where it starts; for a line that opens a block after
    // closing others, those still open where its block starts. A "} ElseIf (...) {" line thus
    // stands at the level of its If, as that If's own line does.
    int level = 0;
    bool header = false;          // a block opens on the line and goes on below it
    std::u16string replaceString; // what that block shows when it is folded
    OutlineState next;            // where the next line starts
};

// One line (with its line end) from the state where it starts.
LineFolding FoldLine(const LanguageDefinition& definition, std::u16string_view line,
                     const OutlineState& start);

// Every line of a text; lines are split at "\r\n", "\n" and "\r", as the editor splits them.
std::vector<LineFolding> FoldLines(const LanguageDefinition& definition, std::u16string_view text);
