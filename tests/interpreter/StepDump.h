#pragma once

#include "interpreter/Parser.h"

#include <string>
#include <vector>

// The steps the lines of a script ran as, one text per statement, for the tests to compare: the
// script's block, the statements in order and the blocks of the keyword constructs after their
// construct, each line led by "| " once per block it is inside of.
//
//   s1 = Assign $n 3                 a line of steps, in the order they run, "; " between them
//   If (s1 = Compare > $n 0)         a construct alone on its line, with its condition's steps
//   | s1 = Assign $r "positive"      a statement of the construct's block
//   no steps                         a line that never ran
//
// A step writes its slot ("s<n>"); its operands are slots, variables read in place ("$x"),
// constants read in place (their text, a string's in quotes) or properties read in place
// (":Name"). A call, comparison, constant,
// variable read or marker names its item ("String.Length", ">", ...).
namespace StepDump {

std::vector<std::string> DumpScript(const Larkwheel::Parser& parser);

// The script block's one list of steps once it has run, one text per step: its place, its kind,
// where it jumps to, and the steps of the line it runs.
//
//   0 RunLine: s1 = Assign $n 3
//   1 JumpUnless -> 4: If (s1 = Compare > $n 0)   runs the line inside the group; on false, to 4
//   2 RunLine: s1 = Assign $r "positive"
//   3 Jump -> 5
//   4 RunLine: no steps                           a line that never ran
//   5 ForEachStart -> 9: (...)                    the group's line; with no array, to 9
//   6 ForEachNext -> 9                            the next element; after the last, to 9
std::vector<std::string> DumpBlockSteps(const Larkwheel::Parser& parser);

} // namespace StepDump
