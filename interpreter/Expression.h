#pragma once

#include "interpreter/Line.h"
#include "interpreter/NodeKind.h"
#include "interpreter/NodeMemory.h"
#include "interpreter/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Larkwheel {

class ParseContext;
class Token;
struct RunLinePlan;
class LineSteps;
class BlockSteps;

// The mark an item carries while a line that holds it is being reduced: its place in the line
// (see Line) and whether a step used it up. Packed, so that an item's optional mark takes six bytes
// and shares a word with the item's other small members.
struct __attribute__((packed)) LineMark {
    int32_t index = 0;
    bool consumed = false;
};

// Base of every node of the expression tree: operators, keyword constructs, constants, variables,
// calls, groups, blocks, separators, comments and the results made while checking and running.
// The tree's nodes and the results made while checking and running belong to their parser's
// expression list; the result items of a line's step list belong to that list (LineProgram). Links
// never own.
class Expression {
public:
    explicit Expression(Token* token);
    virtual ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;
    static void* operator new(std::size_t size) { return NodeMemory::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) { NodeMemory::Free(memory, size); }

    // Run-time step of the node as the chosen item of a line: computes from its neighbours, marks
    // what it used up and returns the result item that replaces them (or null).
    virtual Expression* Evaluate(Line& line);
    // Check-pass twin of Evaluate.
    virtual Expression* Check(Line& line);
    virtual void SetValue(Value* newValue);
    virtual void SetNext(Expression* item);
    virtual bool IsSkippable() const { return false; }
    // Whether the node is a group or block whose constructor is taking in its items now, so that
    // the next node built goes inside it.
    virtual bool TakesItemsIn() const { return false; }
    virtual bool IsComment() const { return false; }
    virtual std::u16string GetDataType() = 0;
    virtual NodeKind GetKind() const = 0;
    bool Is(NodeKind kind) const { return GetKind() == kind; }
    // The name of the node's class (ClassNameOf its kind).
    const std::u16string& GetClassName() const { return ClassNameOf(GetKind()); }
    virtual int32_t GetRunPriority() const { return 0; }
    virtual int32_t GetCheckPriority() const { return GetRunPriority(); }
    // Prepares the node, and every node it reaches through its argument container, next, body and
    // next-statement links, to run again. Each line start frees the run results of its last run.
    virtual void Reset();
    // The node's value, still owned by the node (a "none" value made on first read).
    virtual Value* GetValue();

    std::u16string GetText() const { return text; }
    // The kind of the node a result stands for: None for a node that is no result, and for a
    // result that stands for no node.
    virtual NodeKind GetOriginKind() const { return NodeKind::None; }
    // The class name of that kind, empty for None.
    const std::u16string& GetOriginClassName() const { return ClassNameOf(GetOriginKind()); }

    // On a line start, after CheckBlock and while its statement is being checked: the first check
    // result of the line (an EvaluatedExpression), further results chained by `next`; null when
    // the line has not been checked or gave no result. The parser keeps them: they live only as
    // long as the check of one statement (a node without a parser keeps none).
    Expression* GetCheckResult() const;

    // The first comment that followed this node when the tree was built, or null; further comments
    // chain through their own. Few nodes have one, so the parser keeps them (a node without a
    // parser keeps none).
    Expression* GetComments() const;
    void SetComments(Expression* first);

    // The line start of `before` gets `item` as its next statement.
    static void SetNextStatement(Expression* before, Expression* item);
    // The line start of `before` gets `item` as its body.
    static void SetBody(Expression* before, Expression* item);

    Expression* next = nullptr;
    Expression* argumentContainer = nullptr;
    Expression* nextStatement = nullptr;
    Expression* body = nullptr;
    Expression* previous = nullptr;
    Expression* owner = nullptr;
    Expression* runResult = nullptr;
    Token* token;
    Token* nextToken = nullptr;
    // Shared with the variable map after an assignment; a shared value is never changed in place.
    std::shared_ptr<Value> value;
    ParseContext* parser = nullptr;
    std::u16string text;
    // The small members last, with the private ones below, so that they pack together.
    int32_t id;
    std::optional<LineMark> mark;
    bool evaluable = false;
    bool branchTaken = false;

protected:
    // Registers a node without a token (a result) in `owningParser`'s expression list.
    void AttachTo(ParseContext* owningParser);
    // A run result of `owningParser` freed by a reset of its line, cleared for use as a new result,
    // or null when there is none. It is still in the parser's expression list.
    static Expression* TakeSpareRunResult(ParseContext* owningParser);
    // Set `consumed` on the mark of `item` (nothing when it has none).
    static void Consume(Expression* item);
    // Adds the nodes that a reset of this node goes on to.
    virtual void CollectResetTargets(std::vector<Expression*>& pending);
    // Clears every link, value and text of a run result that is kept for reuse.
    virtual void ClearResultState();

private:
    friend class ResultOwnerScope;
    friend bool ExecuteCondition(Expression* lineStart);
    friend bool ExecuteArguments(Expression* lineStart, size_t count, ArgumentValues& arguments);
    friend inline const RunLinePlan& PlanOf(Expression* lineStart);
    friend const LineSteps* LineStepsOf(const Expression* lineStart);
    // Whether the node keeps anything of a run that ResetOwnState clears: most nodes a loop resets
    // ran nothing since the last reset, or only as a mark.
    bool HoldsRunState() const;
    // Notes that this node's reset has left every node it reaches without run state.
    void NoteResetDone();
    void ResetOwnState();

    uint32_t resetEpoch_ = 0;
    // Made by the first run of the line begun by this node (its items and their run priorities,
    // and the results of its last run) or by the first reset of this node (the nodes a reset
    // reaches). Only a run makes one, so a tree that is only parsed and checked does without.
    std::unique_ptr<RunLinePlan> runLinePlan_;
};

// Follows previous links while the previous item's next is the current one.
Expression* FindLineStart(Expression* item);
// Attaches a newly built node to the node built just before it.
void LinkExpression(Expression* item, Expression* before);

// Runs one statement line beginning at `lineStart` as the steps it compiles to at its first run,
// keeping its results (its start's `runResult` and the results chained after it).
void ExecuteBlock(Expression* lineStart);
// Runs a statement of a block, whose results nobody reads: its line leaves no result item, so
// that a loop's reset has nothing of it to clear.
void ExecuteStatement(Expression* lineStart);
// Runs a condition's line for whether its first result is true, leaving no result item.
bool ExecuteCondition(Expression* lineStart);
// The steps of the line that starts here, worked out at the first call; null for a line without
// items, which runs nothing. A block's list of steps keeps them, to run them without the line start.
LineSteps* StepsOf(Expression* lineStart);
// The list of steps of a block (a VerticalContainer), worked out by its parser's compiler.
std::unique_ptr<BlockSteps> CompileBlock(Expression* block);
// Runs the argument line of a call and appends the values of its first `count` results as the call
// hands them to the function (see PassedValue), leaving no result item. False (and nothing run)
// for a block or construct alone on the line, whose results a run of the line keeps instead.
bool ExecuteArguments(Expression* lineStart, size_t count, ArgumentValues& arguments);
void CheckBlock(Expression* lineStart);
// Checks one statement of a block and then frees the check results made for it: they are read
// only by the items of that statement.
void CheckStatement(Expression* lineStart);
// The steps the line of `lineStart` runs as, once it has run; null before.
const LineSteps* LineStepsOf(const Expression* lineStart);
// Reduce `line` in place by priority, one item per step, until only results remain: what the
// steps of a line compute, one item's run step at a time (the run itself runs the steps).
void EvaluateLine(Expression* lineStart, Line& line);
void CheckLine(Expression* lineStart, Line& line);

// Records a new run result with the line start whose run is making it, which frees it when the
// line is reset for its next run.
void AdoptRunResult(ParseContext* parser, Expression* result);

// The neighbours of `self` in a line being reduced, found through its mark.
Expression* LeftOperand(const Line& line, const Expression* self);
Expression* RightOperand(const Line& line, const Expression* self);

} // namespace Larkwheel
