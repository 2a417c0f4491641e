#pragma once

#include "interpreter/Expression.h"
#include "interpreter/LineSteps.h"
#include "interpreter/StepKinds.h"
#include "interpreter/StopRequest.h"
#include "interpreter/VariableMap.h"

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
// first run, so that lines that never run cost nothing. The script's block is one such list, and
// so is a construct or block written alone in parentheses, whose line runs its list.
class BlockProgram final : public BlockSteps {
public:
    // The list of steps of `block`.
    static std::unique_ptr<BlockProgram> Compile(VerticalContainer& block);
    // The list of steps of one construct (If, ElseIf, Else, While, ForEach) or block, laid out as a
    // block's statement is, whether alone on its line or not (the line's other items are its
    // line's steps). An ElseIf or Else that follows an If there starts a statement of its own,
    // which the line does not hold; an ElseIf or Else on its own runs as if no branch before it ran.
    static std::unique_ptr<BlockProgram> CompileStatement(Expression* statement);

    void Run() override;

    // What each kind does: interpreter/README.md.
    struct Step {
        // RunLine: the line's start. JumpUnless, ForEachStart and ForEachNext: the construct.
        Expression* node = nullptr;
        // Set at the step's first run (`prepared`): the steps of the line it runs, null for a line
        // without items; for a condition that is only its group, the line inside the group, which
        // it runs.
        Expression* line = nullptr;
        LineSteps* steps = nullptr;
        // Jump, JumpUnless, ForEachStart, ForEachNext: the step to go on with when it jumps.
        int32_t target = -1;
        // ForEachStart and ForEachNext: the loop's pass state in a run.
        int32_t loop = -1;
        StepKind kind = StepKind::RunLine;
        bool prepared = false;
    };
    // For inspection (the tests' dump of a block's steps): the steps in the order they are laid out.
    const std::vector<Step>& Steps() const { return steps_; }

private:
    class Layout;
    BlockProgram() = default;

    // What the passes of a ForEach loop need in a run: the array as its result item holds it (kept
    // for the passes), whether its elements can be shared with it, the elements and the variable;
    // for a string array whose elements are not made yet, its texts instead of the elements.
    struct Passes {
        std::shared_ptr<Value> array;
        bool shareElements = false;
        std::vector<Value*> elements;
        std::shared_ptr<const PackedTexts> texts;
        std::u16string_view variable;
        size_t next = 0;
        size_t size() const { return texts ? texts->size() : elements.size(); }
    };

    // Whether the condition of the construct holds: the truth of the first result of its group
    // (the value's type is not looked at).
    bool ConditionHolds(Step& step);
    void RunLine(Step& step);
    void RunLineWithoutBranch(Step& step);
    // Runs the loop's group for the loop variable and the array; false when it gave no variable or
    // no array, and no pass runs.
    static bool StartPasses(Expression* loop, Passes& passes);
    // Stores the next element as the loop variable for its pass (see StoreLoopVariable).
    void StoreElement(const Step& step, Passes& passes);
    // Stores the next of the array's texts as the loop variable, as its element would be stored.
    void StoreText(const Step& step, Passes& passes);

    std::vector<Step> steps_;
    // The parser's stop request, looked at before every step of a run.
    const StopRequest* stop_ = nullptr;
    // The number of ForEach loops in the list: a run keeps the passes of each.
    int32_t loops_ = 0;
    // Where the parser's map keeps each loop's variable, found at its first element.
    std::vector<VariableSlot> loopVariables_;
};

} // namespace Larkwheel
