#pragma once

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzInputs {

// Whether the script may loop: only scripts without a loop keyword are run, so every run ends
// after at most one step per statement written.
inline bool MayLoop(std::string_view script) {
    std::string lower(script);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("while") != std::string::npos || lower.find("foreach") != std::string::npos;
}

// Parses and checks the bytes (UTF-8) as a script, both ways the program does, and runs the
// parsed tree when it cannot loop.
inline void FeedScript(std::string_view bytes) {
    const std::u16string script = Larkwheel::Helper::Utf8ToWide(std::string(bytes));
    {
        Larkwheel::LarkwheelParser parser;
        std::vector<std::u16string> errors;
        parser.ParseCollectingErrors(script, errors);
    }
    Larkwheel::LarkwheelParser parser;
    try {
        parser.Parse(script);
        if (!MayLoop(bytes)) {
            parser.Run();
        }
    } catch (const Larkwheel::Helper::Exception&) {
        // A parse, check or run error: the message is the answer.
    }
}

} // namespace FuzzInputs
