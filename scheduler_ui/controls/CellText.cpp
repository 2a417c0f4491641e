#include "scheduler_ui/controls/CellText.h"

namespace CellText {

namespace {

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

std::u16string OneLine(std::u16string_view text) {
    while (!text.empty() && IsLineBreak(text.back())) {
        text.remove_suffix(1);
    }
    std::u16string line;
    line.reserve(std::min(text.size(), kMaxLength));
    for (size_t i = 0; i < text.size() && line.size() < kMaxLength; ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue; // CR LF is one break: the LF gives the space
        }
        line.push_back(IsLineBreak(text[i]) ? u' ' : text[i]);
    }
    return line;
}

} // namespace CellText
