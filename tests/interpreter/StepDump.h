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

} // namespace StepDump
