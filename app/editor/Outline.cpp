#include "app/editor/Outline.h"

#include "app/editor/SyntaxColouring.h"

#include <algorithm>

namespace {

bool StartsWith(std::u16string_view text, size_t at, std::u16string_view prefix) {
    return !prefix.empty() && text.substr(at, prefix.size()) == prefix;
}

struct OpenBlock {
    const OutlineBlockType* type;
    size_t start;
};

size_t LineOf(const std::vector<size_t>& starts, size_t offset) {
    return std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
}

} // namespace

std::vector<OutlineRegion> FindOutlineRegions(const LanguageDefinition& definition,
                                              std::u16string_view text) {
    std::vector<OutlineRegion> regions;
    std::vector<OpenBlock> open;
    for (size_t i = 0; i < text.size();) {
        if (!open.empty() && StartsWith(text, i, open.back().type->end)) {
            size_t end = i + open.back().type->end.size();
            regions.push_back({open.back().start, end, open.back().type->replaceString});
            open.pop_back();
            i = end;
            continue;
        }
        auto type =
            std::find_if(definition.outlineBlocks.begin(), definition.outlineBlocks.end(),
                         [&](const OutlineBlockType& block) { return StartsWith(text, i, block.start); });
        if (type == definition.outlineBlocks.end()) {
            ++i;
            continue;
        }
        if (type->allowNestedBlocks && !type->ignore) {
            open.push_back({&*type, i});
            i += type->start.size();
            continue;
        }
        // A block that holds no other block is taken whole: its end is found at once. Passed-over
        // runs that never close (a string still being typed) end with their line.
        bool multiLine = !type->ignore;
        size_t end = FindBlockEnd(text, i + type->start.size(), type->end, multiLine,
                                  definition.outlineEscapeSequences);
        bool closed = !type->end.empty() && end >= type->end.size() &&
                      text.substr(end - type->end.size(), type->end.size()) == type->end;
        if (!type->ignore && closed) {
            regions.push_back({i, end, type->replaceString});
        }
        i = end;
    }
    return regions;
}

std::vector<size_t> LineStarts(std::u16string_view text) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue; // the line ends after the "\n" of the pair
        }
        if (text[i] == u'\n' || text[i] == u'\r') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

std::vector<LineFolding> FoldLines(const std::vector<OutlineRegion>& regions, std::u16string_view text) {
    std::vector<size_t> starts = LineStarts(text);
    std::vector<LineFolding> lines(starts.size());
    std::vector<int> change(starts.size() + 1, 0);
    // Outer blocks first, so that a line where several blocks start shows the outermost one's text.
    std::vector<OutlineRegion> ordered = regions;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const OutlineRegion& a, const OutlineRegion& b) { return a.start < b.start; });
    for (const OutlineRegion& region : ordered) {
        size_t first = LineOf(starts, region.start);
        size_t last = LineOf(starts, region.end - 1);
        if (last <= first) {
            continue; // a block on one line does not fold
        }
        if (!lines[first].header) {
            lines[first].header = true;
            lines[first].replaceString = region.replaceString;
        }
        ++change[first + 1];
        --change[last + 1];
    }
    int level = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        level += change[line];
        lines[line].level = level;
    }
    return lines;
}
