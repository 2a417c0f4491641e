#pragma once

#include "interpreter/Line.h"
#include "interpreter/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Larkwheel {

class Expression;

// What the run of a statement line asks of the list of steps the line was worked out into. A line
// start (Expression.h), which every node depends on, keeps its line's steps through this, and the
// lists (LineProgram), which are made of the nodes, implement it: so neither depends on the other.
// The steps of blocks and lines run each other's through it too.
class LineSteps {
public:
    virtual ~LineSteps() = default;

    // Runs the line once; returns its first result item, the others chained after it by `next`
    // (null when it leaves none). The items hold their values until the line's next run.
    virtual Expression* Run() = 0;
    // Runs the line for its effects only, without result items.
    virtual void RunForEffect() = 0;
    // Runs the line of an ElseIf or Else that shares its line with other items for its effects,
    // after a branch before it in its chain ran: every step but the branch's own.
    virtual void RunForEffectWithoutBranch() = 0;
    // Runs the line as a condition: whether its first result is true.
    virtual bool RunForTruth() = 0;
    // Runs the line as a call's arguments: appends the values of its first `count` results as the
    // call hands them to the function. False (nothing run) for a block or construct alone on the line.
    virtual bool RunForArguments(size_t count, ArgumentValues& arguments) = 0;
    // Whether the line is a block or keyword construct alone, which leaves no result item.
    virtual bool RunsAlone() const = 0;
    // Whether the line runs only this group, whose result item is the line's only result.
    virtual bool RunsOnlyGroup(const Expression* group) const = 0;
};

// What the run of a block asks of the one list of steps its statements and constructs were worked
// out into (BlockProgram): the parser runs the script's block, and a line that is a construct or
// block alone (in parentheses) runs its own, through this.
class BlockSteps {
public:
    virtual ~BlockSteps() = default;
    // Runs the block's statements once, in order, with its constructs' jumps and loops.
    virtual void Run() = 0;
};

// Works out the steps of a line, and the list of steps of a block, at their first run. A parser is
// handed one, and every line and block runs by the steps it gives: a parser without one cannot run
// a line.
class LineCompiler {
public:
    virtual ~LineCompiler() = default;
    // The steps of a line with these items and run priorities.
    virtual std::unique_ptr<LineSteps> Compile(const LineItems& items, const int32_t* priorities) const = 0;
    // The steps of a block (a VerticalContainer), its constructs' blocks laid out in the same list.
    virtual std::unique_ptr<BlockSteps> CompileBlock(Expression* block) const = 0;
};

} // namespace Larkwheel
