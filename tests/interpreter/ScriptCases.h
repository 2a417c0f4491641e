#pragma once

#include <ostream>
#include <string>
#include <vector>

// Script test cases kept in files under tests/interpreter/scripts. A file holds cases separated by
// lines "====". A case is a block of expectation lines, a line "----", and the script itself:
//
//   name: precedence             a name for the test (letters, digits, '_')
//   parse-error: <message>       Parser::Parse fails with exactly this message
//   collect: <message>           ParseCollectingErrors records this message (one line each, in order)
//   run-error: <message>         Parser::Run fails with exactly this message
//   checked: $x <type> <text>    after the parse the check pass left this value
//   variable: $x <type> <text>   after the run the variable holds this value
//   elements: $x <t1>|<t2>|...   after the run the variable's elements have these texts
//   unset: $x                    after the run the variable does not exist
//   error: <message>             after the run the error object holds this message
//   no-error                     after the run the error object is clear
//   dlls: a.dll|b.dll            Parser::GetDependencyDlls after the parse
//   calls: <n>                   Test.Count ran n times during the run
//   no-run                       parse only
//   steps: <line>                after the run, with lines run as steps: the next line of the
//                                script's step dump (StepDump.h), all of them in order
//   block: <line>                after the run: the next line of the dump of the script block's
//                                list of steps with its jumps (StepDump::DumpBlockSteps)
//
// Texts in expectations take the escapes \r, \n, \t and \\; "<text>" may be empty.
namespace ScriptCases {

struct Expectation {
    std::string kind;
    std::string argument;
};

struct Case {
    std::string file;
    std::string name;
    std::vector<Expectation> expectations;
    std::u16string script;
};

std::vector<Case> LoadAll();

// Names a case in test output.
void PrintTo(const Case& item, std::ostream* out);

} // namespace ScriptCases
