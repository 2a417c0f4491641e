#include "app/editor/Outline.h"

#include "app/editor/SyntaxColouring.h"

#include <algorithm>

namespace {

// Follows the blocks open along a line. A line belongs to the blocks open where it starts (so a
// block's last line, with its End, folds with it), except a line that opens a block after closing
// others ("} ElseIf (...) {"): it stands at the lowest level reached, where its own block starts.
// The block that opens last from that level is the one the line's fold shows.
class LevelTracker {
public:
    explicit LevelTracker(int start) : start_(start), current_(start), lowest_(start) {}
    void Open(const std::u16string& replaceString) {
        if (current_ == lowest_) {
            replaceString_ = replaceString;
        }
        ++current_;
    }
    void Close() {
        --current_;
        lowest_ = std::min(lowest_, current_);
    }
    LineFolding Result(const OutlineState& next) const {
        LineFolding folding;
        folding.header = current_ > lowest_;
        folding.level = folding.header ? lowest_ : start_;
        if (folding.header) {
            folding.replaceString = replaceString_;
        }
        folding.next = next;
        return folding;
    }

private:
    int start_;
    int current_;
    int lowest_;
    std::u16string replaceString_;
};

} // namespace

LineFolding FoldLine(const LanguageDefinition& definition, std::u16string_view line,
                     const OutlineState& start) {
    const auto& types = definition.outlineBlocks;
    OutlineState state = start;
    LevelTracker levels(start.depth + (start.openBlock >= 0 ? 1 : 0));
    size_t i = 0;
    if (state.openBlock >= 0 && static_cast<size_t>(state.openBlock) < types.size()) {
        const OutlineBlockType& type = types[state.openBlock];
        size_t end = FindBlockEnd(line, 0, type.end, true, definition.outlineEscapeSequences);
        if (end >= type.end.size() && line.substr(end - type.end.size(), type.end.size()) == type.end) {
            state.openBlock = -1;
            levels.Close();
        }
        i = end;
    }
    while (i < line.size()) {
        auto closing = std::find_if(types.begin(), types.end(), [&](const OutlineBlockType& type) {
            return type.allowNestedBlocks && !type.ignore && StartsWithAt(line, i, type.end);
        });
        if (state.depth > 0 && closing != types.end()) {
            --state.depth;
            levels.Close();
            i += closing->end.size();
            continue;
        }
        auto type = std::find_if(types.begin(), types.end(), [&](const OutlineBlockType& block) {
            return StartsWithAt(line, i, block.start);
        });
        if (type == types.end()) {
            ++i;
            continue;
        }
        if (type->allowNestedBlocks && !type->ignore) {
            ++state.depth;
            levels.Open(type->replaceString);
            i += type->start.size();
            continue;
        }
        // A block that holds no other is taken whole: passed-over runs (strings, line comments)
        // end with their line at the latest; a foldable one (a block comment) may go on below.
        size_t from = i + type->start.size();
        size_t end = FindBlockEnd(line, from, type->end, !type->ignore, definition.outlineEscapeSequences);
        bool closed = !type->end.empty() && end - from >= type->end.size() &&
                      line.substr(end - type->end.size(), type->end.size()) == type->end;
        if (!type->ignore && !closed) {
            state.openBlock = static_cast<int>(type - types.begin());
            levels.Open(type->replaceString);
        }
        i = end;
    }
    return levels.Result(state);
}

std::vector<LineFolding> FoldLines(const LanguageDefinition& definition, std::u16string_view text) {
    std::vector<LineFolding> lines;
    OutlineState state;
    for (size_t start = 0;;) {
        size_t end = LineEnd(text, start);
        lines.push_back(FoldLine(definition, text.substr(start, end - start), state));
        state = lines.back().next;
        bool lastLine =
            end == text.size() && (end == start || (text[end - 1] != u'\n' && text[end - 1] != u'\r'));
        if (lastLine) {
            return lines;
        }
        start = end;
    }
}
