#include "interpreter/BlockProgram.h"

#include "interpreter/ParseContext.h"
#include "interpreter/expressions/ConstructExpression.h"
#include "interpreter/expressions/LoopExpressions.h"
#include "interpreter/expressions/VerticalContainer.h"

namespace Larkwheel {

namespace {

// A line break or ";" between statements, or a comment: it runs nothing.
bool RunsNothing(const Expression* statement) {
    return statement->Is(NodeKind::NextVerticalExpression) || statement->IsComment();
}

bool IsBranch(const Expression* statement) {
    return statement->Is(NodeKind::IfExpression) || statement->Is(NodeKind::ElseIfExpression);
}

// A construct or block followed by a comma (or another item) on its line: the line runs as one,
// the construct as the step of the line that takes it, after the items beside it.
bool SharesItsLine(const Expression* statement) {
    return statement->next != nullptr;
}

} // namespace

// Lays a block's statements out as steps, the blocks of its constructs in place.
class BlockProgram::Layout {
public:
    explicit Layout(BlockProgram& program) : program_(program) {}

    void Block(const VerticalContainer& block) { Statements(block.statements); }

    void Statements(const std::vector<Expression*>& statements) {
        for (size_t at = 0; at < statements.size(); ++at) {
            Expression* statement = statements[at];
            if (IsStandaloneKind(statement->GetKind()) && SharesItsLine(statement)) {
                // No ElseIf or Else can follow such a statement: its partner would be the line's
                // last item.
                Add(StepKind::RunLine, statement);
                continue;
            }
            at = Construct(statements, at);
        }
    }

    // The statement at `at` laid out as itself, its line's other items aside; returns the last
    // statement it took (an If's chain takes the ElseIf and Else statements after it).
    size_t Construct(const std::vector<Expression*>& statements, size_t at) {
        Expression* statement = statements[at];
        switch (statement->GetKind()) {
        case NodeKind::IfExpression:
        case NodeKind::ElseIfExpression:
            at = Chain(statements, at);
            break;
        case NodeKind::ElseExpression:
            Body(statement); // an Else no branch comes before runs as if none was taken
            break;
        case NodeKind::WhileExpression:
            While(statement);
            break;
        case NodeKind::ForEachExpression:
            ForEach(statement);
            break;
        case NodeKind::VerticalContainer:
            Block(static_cast<const VerticalContainer&>(*statement));
            break;
        default:
            if (!RunsNothing(statement)) {
                Add(StepKind::RunLine, statement);
            }
            break;
        }
        return at;
    }

private:
    int32_t Here() const { return static_cast<int32_t>(program_.steps_.size()); }

    int32_t Add(StepKind kind, Expression* node, int32_t loop = -1) {
        Step step;
        step.kind = kind;
        step.node = node;
        step.loop = loop;
        program_.steps_.push_back(step);
        return Here() - 1;
    }

    void JumpHere(int32_t from) { program_.steps_[static_cast<size_t>(from)].target = Here(); }

    void Body(const Expression* construct) {
        Block(static_cast<const VerticalContainer&>(*construct->Body()));
    }

    // The statement after `at` that runs something, or the end.
    static size_t NextRunning(const std::vector<Expression*>& statements, size_t at) {
        size_t next = at + 1;
        while (next < statements.size() && RunsNothing(statements[next])) {
            ++next;
        }
        return next;
    }

    // An If (or ElseIf) and the ElseIf and Else statements that follow it: each branch's block
    // runs when its condition holds and jumps past the rest of the chain; the next branch is
    // looked at only when it does not. Returns the chain's last statement.
    size_t Chain(const std::vector<Expression*>& statements, size_t at) {
        std::vector<int32_t> toEnd;
        while (true) {
            Expression* branch = statements[at];
            const int32_t unless = Add(StepKind::JumpUnless, branch);
            Body(branch);
            const size_t next = NextRunning(statements, at);
            const bool continues =
                next < statements.size() && (statements[next]->Is(NodeKind::ElseIfExpression) ||
                                             statements[next]->Is(NodeKind::ElseExpression));
            if (!continues) {
                JumpHere(unless);
                break;
            }
            toEnd.push_back(Add(StepKind::Jump, branch));
            JumpHere(unless);
            at = next;
            if (SharesItsLine(statements[at])) {
                LastBranchSharingItsLine(statements[at], toEnd);
                return at;
            }
            if (!IsBranch(statements[at])) {
                Body(statements[at]); // the Else
                break;
            }
        }
        for (int32_t jump : toEnd) {
            JumpHere(jump);
        }
        return at;
    }

    // The ElseIf or Else that ends a chain (no branch can follow it) and shares its line with other
    // items: its line runs whether a branch before it ran or not, the branch itself only when none
    // did. `taken` are the jumps of the branches before it that ran.
    void LastBranchSharingItsLine(Expression* branch, const std::vector<int32_t>& taken) {
        Add(StepKind::RunLine, branch);
        const int32_t past = Add(StepKind::Jump, branch);
        for (int32_t jump : taken) {
            JumpHere(jump);
        }
        Add(StepKind::RunLineWithoutBranch, branch);
        JumpHere(past);
    }

    // The condition, the block and a jump back to the condition.
    void While(Expression* loop) {
        const int32_t unless = Add(StepKind::JumpUnless, loop);
        Body(loop);
        const int32_t back = Add(StepKind::Jump, loop);
        program_.steps_[static_cast<size_t>(back)].target = unless;
        JumpHere(unless);
    }

    // The group's run, then per element a step that stores it and the block, and a jump back.
    void ForEach(Expression* loop) {
        const int32_t index = program_.loops_++;
        const int32_t start = Add(StepKind::ForEachStart, loop, index);
        const int32_t next = Add(StepKind::ForEachNext, loop, index);
        Body(loop);
        const int32_t back = Add(StepKind::Jump, loop);
        program_.steps_[static_cast<size_t>(back)].target = next;
        JumpHere(start);
        JumpHere(next);
    }

    BlockProgram& program_;
};

std::unique_ptr<BlockProgram> BlockProgram::Compile(VerticalContainer& block) {
    std::unique_ptr<BlockProgram> program(new BlockProgram());
    program->stop_ = &block.parser->stop;
    Layout(*program).Block(block);
    program->steps_.shrink_to_fit();
    program->loopVariables_.resize(static_cast<size_t>(program->loops_));
    return program;
}

std::unique_ptr<BlockProgram> BlockProgram::CompileStatement(Expression* statement) {
    std::unique_ptr<BlockProgram> program(new BlockProgram());
    program->stop_ = &statement->parser->stop;
    Layout(*program).Construct({statement}, 0);
    program->steps_.shrink_to_fit();
    program->loopVariables_.resize(static_cast<size_t>(program->loops_));
    return program;
}

bool BlockProgram::ConditionHolds(Step& step) {
    if (!step.prepared) {
        // A condition that is only its group (as nearly every one is) runs the line inside for
        // its truth alone, as the construct's own run does.
        Expression* group = step.node->ArgumentContainer();
        const LineSteps* outer = StepsOf(group);
        Expression* inner = group->ArgumentContainer();
        if (outer != nullptr && inner != nullptr && outer->RunsOnlyGroup(group)) {
            step.line = inner;
            step.steps = StepsOf(inner);
        }
        step.prepared = true;
    }
    if (step.line == nullptr) {
        // The group's line and the group's result, whose first inner result is the condition.
        Expression* groupResult = StepsOf(step.node->ArgumentContainer())->Run();
        Expression* condition = ConstructExpression::FirstInnerResult(groupResult);
        return condition != nullptr && condition->GetValue()->ToBool();
    }
    // Straight to the steps: a line's steps make no result item for its start to own.
    return step.steps != nullptr && step.steps->RunForTruth();
}

inline void BlockProgram::RunLine(Step& step) {
    if (!step.prepared) {
        step.steps = StepsOf(step.node);
        step.prepared = true;
    }
    if (step.steps != nullptr) {
        step.steps->RunForEffect();
    }
}

void BlockProgram::RunLineWithoutBranch(Step& step) {
    if (!step.prepared) {
        step.steps = StepsOf(step.node);
        step.prepared = true;
    }
    step.steps->RunForEffectWithoutBranch();
}

namespace {

// Stands for an array that no result item holds.
const std::shared_ptr<Value> kNoArray;

} // namespace

bool BlockProgram::StartPasses(Expression* loop, Passes& passes) {
    // The group's line leaves the group's result, whose chain holds the loop variable's, the
    // "In"'s and the array's results.
    Expression* groupResult = StepsOf(loop->ArgumentContainer())->Run();
    const ForEachExpression::Parts parts = ForEachExpression::PartsOf(groupResult);
    if (parts.variable == nullptr || parts.array == nullptr) {
        return false;
    }
    Value* array = parts.array->GetValue();
    passes.variable = parts.variable->text;
    passes.next = 0;
    if (const std::shared_ptr<const PackedTexts>& texts = array->PackedElements()) {
        // The texts never change, so the passes hold them whatever becomes of the array; its
        // elements are not made (see StoreText).
        passes.texts = texts;
        passes.array = nullptr;
        passes.shareElements = false;
        passes.elements.clear();
        return true;
    }
    passes.texts = nullptr;
    // The array as its result item holds it, when it does, so that elements can be shared.
    passes.shareElements = parts.array->HeldValue().get() == array;
    passes.array = passes.shareElements ? parts.array->HeldValue() : nullptr;
    passes.elements = array->GetElements();
    return true;
}

void BlockProgram::StoreText(const Step& step, Passes& passes) {
    const std::u16string_view text = (*passes.texts)[passes.next++];
    VariableMap& variables = step.node->parser->variables;
    VariableSlot& slot = loopVariables_[static_cast<size_t>(step.loop)];
    // The element would be a string of the text, copied into the variable: the variable's own
    // plain value, when nothing else holds it, is made that string in place (its text block kept
    // when only it holds the block), else a new value is stored.
    std::shared_ptr<Value>* stored = variables.Find(passes.variable, slot);
    if (stored != nullptr && stored->use_count() == 1 && (*stored)->IsPlainScalar()) {
        (*stored)->SetString(text);
        return;
    }
    variables.Set(ShareValue(Value::CreateString(std::u16string(text))), passes.variable, slot);
}

void BlockProgram::StoreElement(const Step& step, Passes& passes) {
    if (passes.texts) {
        StoreText(step, passes);
        return;
    }
    Value& element = *passes.elements[passes.next++];
    const std::shared_ptr<Value>& array = passes.shareElements ? passes.array : kNoArray;
    VariableMap& variables = step.node->parser->variables;
    VariableSlot& slot = loopVariables_[static_cast<size_t>(step.loop)];
    // A plain element is shared with the array, which it keeps alive: nothing changes a value in
    // place while another holds it, and an array's elements never change.
    if (array && element.IsPlainScalar()) {
        variables.Set(std::shared_ptr<Value>(array, &element), passes.variable, slot);
        return;
    }
    // The last element's copy is written over when nothing else holds it and both are plain
    // scalars: the same as a new copy, without making one per element.
    std::shared_ptr<Value>* stored = variables.Find(passes.variable, slot);
    if (stored != nullptr && stored->use_count() == 1 && (*stored)->IsPlainScalar() &&
        element.IsPlainScalar()) {
        (*stored)->CopyPlainScalar(element);
        return;
    }
    variables.Set(ShareValue(Value::Clone(&element)), passes.variable, slot);
}

void BlockProgram::Run() {
    // The passes of each ForEach loop of this run; a run of its own for every run of the block.
    std::vector<Passes> passes(static_cast<size_t>(loops_));
    const auto end = static_cast<int32_t>(steps_.size());
    for (int32_t at = 0; at < end;) {
        // Every statement, condition and loop pass starts here: a stopped run goes no further.
        stop_->EndRunIfRequested();
        Step& step = steps_[static_cast<size_t>(at)];
        switch (step.kind) {
        case StepKind::RunLine:
            RunLine(step);
            ++at;
            break;
        case StepKind::RunLineWithoutBranch:
            RunLineWithoutBranch(step);
            ++at;
            break;
        case StepKind::JumpUnless:
            at = ConditionHolds(step) ? at + 1 : step.target;
            break;
        case StepKind::Jump:
            at = step.target;
            break;
        case StepKind::ForEachStart:
            at = StartPasses(step.node, passes[static_cast<size_t>(step.loop)]) ? at + 1 : step.target;
            break;
        case StepKind::ForEachNext: {
            Passes& pass = passes[static_cast<size_t>(step.loop)];
            if (pass.next < pass.size()) {
                StoreElement(step, pass);
                ++at;
            } else {
                pass = Passes(); // lets go of the array
                at = step.target;
            }
            break;
        }
        default:
            ++at; // a line's kind of step: none is laid out in a block
            break;
        }
    }
}

} // namespace Larkwheel
