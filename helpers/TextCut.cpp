#include "helpers/TextCut.h"

namespace Larkwheel::Helper {

namespace {

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string CutToLength(std::string text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    const std::string mark = "... [cut: " + std::to_string(text.size()) + " bytes in all]";
    size_t keep = limit > mark.size() ? limit - mark.size() : 0;
    // The first byte dropped must start a character, so that no character is torn.
    while (keep > 0 && IsContinuationByte(text[keep])) {
        --keep;
    }
    text.resize(keep);
    text += mark;
    if (text.size() > limit) {
        text.resize(limit); // a limit shorter than the mark itself
    }
    return text;
}

} // namespace Larkwheel::Helper
