#pragma once

#include "interpreter/Expression.h"
#include "interpreter/LineSteps.h"
#include "interpreter/StepKinds.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Larkwheel {

class VerticalContainer;

// A block worked out once for all its runs: its statements, and the blocks of its If, ElseIf,
// Else, While and ForEach constructs laid out among them, as one list of steps with jumps. A run
// goes down the list: a statement line runs its line's steps, a condition jumps past its block when
// it does not hold, a loop jumps back. Nothing of the tree is entered on the way, and nothing is
// reset between a loop's passes: each pass writes what it reads (a line's slots, a condition's
// truth, the loop variable) before it reads it. A line's own steps are still worked out at its
// first run, so that lines that never run cost nothing.
class BlockProgram final : public BlockSteps {
public:
    // The list of steps of `block`.
    static std::unique_ptr<BlockProgram> Compile(VerticalContainer& block);

    void Run() override;

    // What each kind does: interpreter/README.md.
    struct Step {
        StepKind kind;
        // RunLine: the line's start. JumpUnless, ForEachStart and ForEachNext: the construct.
        Expression* node = nullptr;
        // Jump, JumpUnless, ForEachStart, ForEachNext: the step to go on with when it jumps.
        int32_t target = -1;
        // ForEachStart and ForEachNext: the loop's pass state in a run.
        int32_t loop = -1;
        // Set at the step's first run: the steps of the line it runs, null for a line without
        // items; for a condition that is only its group, the line inside the group, which it runs.
        bool prepared = false;
        Expression* line = nullptr;
        LineSteps* steps = nullptr;
    };
    // For inspection (the tests' dump of a block's steps): the steps in the order they are laid out.
    const std::vector<Step>& Steps() const { return steps_; }

private:
    class Layout;
    BlockProgram() = default;

    // Whether the condition of the construct holds, as the construct's own run decides it.
    bool ConditionHolds(Step& step);
    void RunLine(Step& step);

    std::vector<Step> steps_;
    // The number of ForEach loops in the list: a run keeps the passes of each.
    int32_t loops_ = 0;
};

} // namespace Larkwheel
