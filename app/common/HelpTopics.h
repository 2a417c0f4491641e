#pragma once

#include <string>

// Where the help book keeps its pages. The pages of the built-in functions are written by the build
// (app/tools/HelpPages.cpp) into a folder of their own, so that a function's page never takes the
// place of an authored page of the same name ("Replace.htm", "Help in the editor", beside the page
// of String.Replace); the build fails when a written page would replace any page.
namespace HelpTopics {

constexpr const char* kFunctionFolder = "functions";

// The page of a built-in function by its help key ("Exists1" of File.Exists).
inline std::u16string FunctionPage(const std::u16string& helpKey) {
    return u"functions/" + helpKey + u".htm";
}

// The page of a keyword (If, ForEach, ...), authored.
inline std::u16string KeywordPage(const std::u16string& keyword) {
    return keyword + u".htm";
}

// The page F1 opens where the editor finds no token at or before the caret.
constexpr const char16_t* kNoTokenPage = u"Replace.htm";

} // namespace HelpTopics
