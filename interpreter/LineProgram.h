#pragma once

#include "interpreter/Expression.h"
#include "interpreter/LineSteps.h"
#include "interpreter/StepKinds.h"
#include "interpreter/expressions/VariableExpression.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Larkwheel {

class AccumulatedExpression;

// A statement line worked out once for all its runs. Which item a line's reduction takes next
// depends only on the items' fixed priorities and places, never on values, so the steps of the
// reduction are listed once and replayed on every run without result items in between. Each step
// computes exactly what the item's own run step computes (through the same functions, and through
// a 64-bit integer wherever the item would read one from its operands), so values, messages and
// the line's results are those of the reduction. Every line has a program; a block or a keyword
// construct alone on its line (as one written inside parentheses is) runs as its own list of block
// steps (BlockProgram), laid out as a block's statement is, and so does one that shares its line
// with other items, as the line's step that takes it.
class LineProgram final : public LineSteps {
public:
    ~LineProgram() override;

    // Runs the line once; returns its result item (null when it leaves none).
    Expression* Run() override;
    // Runs the line for its effects only: the same steps, without handing the results to result
    // items, and without keeping a result that no later step reads.
    void RunForEffect() override;
    void RunForEffectWithoutBranch() override;
    // Runs the line as a condition: whether its first result is true, as the result item's value
    // would tell.
    bool RunForTruth() override;
    // Runs the line as a call's arguments: appends the values of its first `count` results as the
    // call hands them to the function, without result items. False (nothing run) for a block or
    // construct alone on the line.
    bool RunForArguments(size_t count, ArgumentValues& arguments) override;
    // Whether the line is a block or keyword construct alone, which leaves no result item.
    bool RunsAlone() const override { return alone_ != nullptr; }
    // Whether the line runs only this group, whose result item is the line's only result: such a
    // line's one effect is to run the line inside the group.
    bool RunsOnlyGroup(const Expression* group) const override {
        return onlyGroup_ != nullptr && onlyGroup_ == group;
    }

    // Where a step reads an operand: a slot written by an earlier step, a variable item that the
    // reduction has not taken yet and that an operator reads in place, any other item not taken
    // yet that it reads in place (a property), or nothing: a missing operand reads as "none".
    // Sixteen bytes: a line keeps two per step for all its runs.
    struct Operand {
        int32_t slot = -1;
        bool isVariable = false;
        // The variable or other item read in place.
        Expression* node = nullptr;
        VariableExpression* Variable() const {
            return isVariable ? static_cast<VariableExpression*>(node) : nullptr;
        }
        Expression* Item() const { return isVariable ? nullptr : node; }
        bool Missing() const { return slot < 0 && node == nullptr; }
    };
    // What each kind does: interpreter/README.md.
    using Kind = StepKind;
    struct Step {
        Expression* item = nullptr;
        Operand left;
        Operand right;
        int32_t out = -1;
        // For an "and": its chain in the program's list of chains; for a group: its result item
        // in the program's list of group items; for a construct or block: its list of block steps
        // in the program's list of statements.
        int32_t detail = -1;
        Kind kind = Kind::Constant;
        // Whether a later step reads this step's result: a run for effects only need not keep it.
        bool outRead = true;
    };
    // The parts of a line joined by "and" in the program's part list, and the step after their
    // steps.
    struct AndChain {
        int32_t partsBegin = 0;
        int32_t partsEnd = 0;
        int32_t skipTo = 0;
    };
    // The steps of one part of a line joined by "and" and the part's one result; or, for a part
    // that does not leave exactly one, the message its run ends with once its steps have run.
    struct AndPart {
        int32_t stepsBegin;
        int32_t stepsEnd;
        Operand result;
        const char16_t* failure = nullptr;
    };
    // For inspection (the tests' dump of a line's steps): the steps in the order they run, and the
    // value a slot holds, or null: for a slot that no step writes, the constant read in place.
    const std::vector<Step>& Steps() const { return steps_; }
    const Value* ValueIn(int32_t slot) const {
        const std::shared_ptr<Value>* source = slots_[static_cast<size_t>(slot)].source;
        return source != nullptr ? source->get() : nullptr;
    }

    // An entry of the line as the reduction would hold it at some step: an item not taken yet, or
    // the slot of a step's result (a result item, priority 0, never taken).
    struct Entry {
        Expression* item = nullptr;
        int32_t slot = -1;
        int32_t priority = 0;
    };

private:
    // Works the steps out (LineCompilation.h).
    friend class LineCompilation;

    // A step's result: a value, a value kept elsewhere for good (a constant's, "true" and
    // "false"), a 64-bit integer not yet written as a value, or the result item of a group.
    struct Slot {
        std::shared_ptr<Value> value;
        const std::shared_ptr<Value>* source = nullptr;
        int64_t integer = 0;
        bool isInteger = false;
        Expression* item = nullptr;
    };

    class RunEnd;
    LineProgram() = default;
    // The value in a slot, written from its integer when it holds one.
    const std::shared_ptr<Value>& SharedIn(Slot& slot);
    const Value& ValueOf(const Operand& operand);
    // An operand as an arithmetic or comparison step reads it: the integer of a "numeric" operand
    // on the integer path, when it has one, and its value, unless it is a slot's integer alone.
    struct Reading {
        const Value* value = nullptr;
        int64_t integer = 0;
        bool isInteger = false;
    };
    Reading Read(const Operand& operand) const;
    // The integer of an operand that holds one on the integer path: a slot's integer, or a
    // variable's number's reading; false for every other operand, which Read reads the whole way.
    bool IntegerIn(const Operand& operand, int64_t& integer) const;
    // The operand's value, read once: written from its integer only when the reading has none.
    const Value& ValueOf(const Operand& operand, const Reading& reading);
    // RunForTruth of a line that is not one comparison of operands read in place.
    bool TruthOfRun();
    void ClearSlots();
    // Makes the result items of the line's results (see resultNodes_).
    void MakeResultNodes();
    // The value a constant, variable or marker step gives.
    static std::shared_ptr<Value> ReadResult(const Step& step);
    void RunSteps(size_t begin, size_t end);
    void RunAndChain(const Step& step);
    void RunStep(const Step& step);
    void RunArithmetic(const Step& step);
    // Whether the comparison step's relation holds between its operands.
    bool Holds(const Step& step);
    void RunComparison(const Step& step);
    void RunAssignment(const Step& step);
    // Whether "or" gives true: unless both operands are booleans, it does.
    bool EitherHolds(const Step& step);
    // Stores an integer result in the variable's own value when nothing else holds that plain
    // number, which spares making a new value on every pass; returns the variable's stored value,
    // or null when it cannot.
    const std::shared_ptr<Value>* StoreIntegerInPlace(VariableExpression* target, int64_t integer);
    // An assignment of a step's integer to a variable whose own number takes it (see
    // StoreIntegerInPlace); false when it cannot, and RunAssignment stores the value.
    bool AssignIntegerInPlace(const Step& step);

    // A few slot numbers, kept in the program itself: most lines have one or two.
    using SlotList = boost::container::small_vector<int32_t, 2>;
    // What only some lines need, kept apart so that the others carry one pointer for it: a script
    // keeps the steps of every line that ran.
    struct Rare {
        std::vector<AndChain> andChains;
        std::vector<AndPart> andParts;
        // For each result of the line, the program's own result item (null for a group's result,
        // which is its own), made at the first Run: a statement's line and a condition run without
        // them, and most lines are no more.
        std::vector<AccumulatedExpression*> resultNodes;
        // The result items of the line's groups, one per group, reused on every run.
        std::vector<AccumulatedExpression*> groupNodes;
        // For a line that only reads constants and variables: the step of each result, in order.
        std::vector<int32_t> resultReads;
        // The lists of block steps of the constructs and blocks that share the line with other
        // items (Statement steps).
        std::vector<std::unique_ptr<BlockSteps>> statements;
        bool Empty() const {
            return andChains.empty() && andParts.empty() && resultNodes.empty() && groupNodes.empty() &&
                   resultReads.empty() && statements.empty();
        }
    };
    Rare& RareParts() {
        if (!rare_) {
            rare_ = std::make_unique<Rare>();
        }
        return *rare_;
    }

    std::vector<Step> steps_;
    std::vector<Slot> slots_;
    // The slots a step may leave a value in (see NoteValueSlots).
    SlotList valueSlots_;
    // The slots of the line's results in order.
    SlotList resultSlots_;
    std::unique_ptr<Rare> rare_;
    // The list of steps of a block or keyword construct that is the whole line.
    std::unique_ptr<BlockSteps> alone_;
    // The group that is all the line runs (see RunsOnlyGroup), or null.
    const Expression* onlyGroup_ = nullptr;
    // Whether the running pass is for effects only, so that results no step reads are not kept.
    bool effectOnly_ = false;
    // Whether the running pass leaves out the line's construct (RunForEffectWithoutBranch).
    bool withoutBranch_ = false;
    bool loneComparison_ = false;
};

} // namespace Larkwheel
