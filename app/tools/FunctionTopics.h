#pragma once

#include <map>
#include <string>
#include <vector>

namespace Larkwheel {
class FunctionTemplate;
}

// The help book's text on the built-in functions, read from the topic files of the help sources:
// one file per family, named after it ("String.txt"), in UTF-8. A file is a list of fields, each
// starting at the beginning of a line with its name and a colon; a field's text runs to the next
// field. Texts are HTML; an empty line starts a new paragraph.
//
//     family: what the family is for (the family page)
//     more: HTML that the family page shows after its list of functions (optional)
//     function: Trim
//     does: what the function does
//     param Input: what the parameter means (one per parameter, by its name without brackets)
//     result: what the result holds
//     fails: how the function fails, with the error texts it sets
//     example: a script that runs anywhere, as it is
//     example needs <what>: a script that needs what it names (a server, a person at a display)
//
// An example runs to the next "function:" or "example" line; its text is the script, kept as
// written. Every function has at least one example.
namespace HelpTopics {

struct Example {
    std::string script;
    bool runsHere = true; // false: the script only passes the check anywhere
    std::string needs;    // what it needs to run, when it does not run anywhere
};

struct FunctionTopic {
    std::string does;
    std::map<std::string, std::string> parameters; // by name without brackets
    std::string result;
    std::string fails;
    std::vector<Example> examples;
};

struct FamilyTopic {
    std::string about;
    std::string after;
    std::map<std::string, FunctionTopic> functions; // by the function's name as registered
};

// Reads every "<Family>.txt" of the folder into `families`, by family name. False and `problem`
// when a file cannot be read or has a line outside a field.
bool ReadFamilyTopics(const std::string& folder, std::map<std::string, FamilyTopic>& families,
                      std::string& problem);

// "Title" of "[Title]".
std::string BareParameterName(const std::string& name);

// False and `problem` unless the topic says what the function does, gives its result, how it
// fails and an example, and describes exactly the function's parameters.
bool CheckTopic(const Larkwheel::FunctionTemplate& function, const FunctionTopic& topic,
                std::string& problem);

} // namespace HelpTopics
