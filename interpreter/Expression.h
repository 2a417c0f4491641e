#pragma once

#include "interpreter/Line.h"
#include "interpreter/NodeKind.h"
#include "interpreter/NodeMemory.h"
#include "interpreter/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Larkwheel {

class ParseContext;
class Token;
class LineSteps;

// Base of every node of the expression tree: operators, keyword constructs, constants, variables,
// calls, groups, blocks, separators, comments and the results made while checking and running.
// The tree's nodes and the results made while checking belong to their parser's expression list;
// the result items of a line's step list belong to that list (LineProgram). Links never own. A
// node holds the tree and its check; a run runs the steps its lines and blocks are worked out into
// (LineProgram, BlockProgram), never a node.
class Expression {
public:
    explicit Expression(Token* token);
    virtual ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;
    static void* operator new(std::size_t size) { return NodeMemory::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) { NodeMemory::Free(memory, size); }

    // Check step of the node as the chosen item of a line being reduced: checks the types of its
    // neighbours, marks what it used up and returns the result item that replaces them (or null).
    virtual Expression* Check(Line& line);
    virtual void SetValue(Value* newValue);
    virtual void SetNext(Expression* item);
    virtual bool IsSkippable() const { return false; }
    // Whether the node is a group or block whose constructor is taking in its items now, so that
    // the next node built goes inside it.
    virtual bool TakesItemsIn() const { return false; }
    virtual bool IsComment() const { return false; }
    // Whether the node is a block that a keyword construct took in as its body: the body of a
    // While follows the condition's group in that group's line.
    virtual bool IsConstructBody() const { return false; }
    virtual std::u16string GetDataType() = 0;
    virtual NodeKind GetKind() const = 0;
    bool Is(NodeKind kind) const { return GetKind() == kind; }
    // The name of the node's class (ClassNameOf its kind).
    const std::u16string& GetClassName() const { return ClassNameOf(GetKind()); }
    virtual int32_t GetRunPriority() const { return 0; }
    virtual int32_t GetCheckPriority() const { return GetRunPriority(); }
    // The node's value, still owned by the node (a "none" value made on first read).
    virtual Value* GetValue();

    std::u16string GetText() const { return std::u16string(text); }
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
    // The node's own body: the first item of the block it is (a block in braces).
    void SetOwnBody(Expression* first) { LinksToWrite().body = first; }

    // A construct's group in parentheses, a group's first inner item, a group result's first inner
    // result; null when there is none.
    Expression* ArgumentContainer() const { return links_ ? links_->argumentContainer : nullptr; }
    void SetArgumentContainer(Expression* item);
    // On a line start: the start of the following line, or the separator before it.
    Expression* NextStatement() const { return links_ ? links_->nextStatement : nullptr; }
    // On a line start: the first item of the block it holds.
    Expression* Body() const { return links_ ? links_->body : nullptr; }

    // The token to go on with once the node is built: the token after its own, or after those its
    // constructor took in (a group's, a block's, a construct's, a call's, a variable's property).
    Token* NextToken() const;
    void SetNextToken(Token* continuation);

    Expression* next = nullptr;
    Expression* previous = nullptr;
    Token* token;
    ParseContext* parser = nullptr;
    // The node's display text (the operator or keyword, the variable's name with its "$", the
    // constant as written, the function's name; a result's is that of the item it came from). A
    // view of a text constant, of the script's text or of a name the parser keeps (KeptText): a
    // script has a node per word.
    std::u16string_view text;
    // The small members last, so that they share a word: a script has a node per word.
    int32_t id;
    // Whether the line passes may pick the node.
    bool evaluable : 1;

    // The mark an item carries while a line that holds it is being reduced: its place in the line
    // (see Line) and whether a step used it up.
    bool HasMark() const { return hasMark_; }
    // The place of a marked item, else -1.
    int32_t MarkedPlace() const { return hasMark_ ? static_cast<int32_t>(markedPlace_) : -1; }
    // Whether a step used up the marked item (false for an item without a mark).
    bool IsUsedUp() const { return hasMark_ && usedUp_; }
    // Marks the item at `place` of a line, not used up.
    void Mark(int32_t place) {
        markedPlace_ = static_cast<uint32_t>(place);
        hasMark_ = true;
        usedUp_ = false;
    }
    void Unmark() { hasMark_ = false; }
    // Marks the item used up (nothing when it has no mark).
    void MarkUsedUp() { usedUp_ = hasMark_; }

    // The value the node holds itself (see GetValue), or null: a result's value, a value made on a
    // node's first read. Shared with the variable map after an assignment; a shared value is never
    // changed in place.
    const std::shared_ptr<Value>& HeldValue() const;
    void SetHeldValue(std::shared_ptr<Value> held);

protected:
    std::shared_ptr<Value>& OwnValue() { return LinksToWrite().value; }
    // Registers a node without a token (a result) in `owningParser`'s expression list.
    void AttachTo(ParseContext* owningParser);
    // Marks `item` used up (nothing when it has no mark).
    static void Consume(Expression* item);

private:
    // The mark (see HasMark): a place up to 2^29 - 1, far beyond the longest line a script can hold.
    uint32_t markedPlace_ : 29;
    bool hasMark_ : 1;
    bool usedUp_ : 1;

    friend LineSteps* StepsOf(Expression* lineStart);
    friend const LineSteps* LineStepsOf(const Expression* lineStart);

    // What only some nodes have, kept apart so that the others carry one pointer for it: a script
    // has a node per word, and most of them are neither a line start nor a group or block, and
    // keep no value of their own.
    struct Links {
        Expression* argumentContainer = nullptr;
        Expression* nextStatement = nullptr;
        Expression* body = nullptr;
        // What SetNextToken set; the node's own token while nothing has.
        Token* nextToken = nullptr;
        std::shared_ptr<Value> value;
        // The steps of the line begun by this node, worked out at the line's first run. Only a run
        // makes them, so a tree that is only parsed and checked does without.
        std::unique_ptr<LineSteps> lineSteps;
        static void* operator new(std::size_t size) { return NodeMemory::Allocate(size); }
        static void operator delete(void* memory, std::size_t size) { NodeMemory::Free(memory, size); }
    };
    Links& LinksToWrite();
    std::unique_ptr<Links> links_;
};

// Follows previous links while the previous item's next is the current one.
Expression* FindLineStart(Expression* item);
// Attaches a newly built node to the node built just before it.
void LinkExpression(Expression* item, Expression* before);

// The steps of the line that starts here (the items from it along `next` up to a line break or
// ";"), worked out by its parser's compiler at the first call and kept by the line start. The
// steps of the lines and the blocks (LineProgram, BlockProgram) run the script through these.
LineSteps* StepsOf(Expression* lineStart);
void CheckBlock(Expression* lineStart);
// Checks one statement of a block and then frees the check results made for it: they are read
// only by the items of that statement.
void CheckStatement(Expression* lineStart);
// The steps the line of `lineStart` runs as, once it has run; null before.
const LineSteps* LineStepsOf(const Expression* lineStart);
// Checks `line` in place by check priority, one item per step, until only results remain: the
// leftmost item of the highest priority takes its neighbours and leaves its result in their place.
// A line's steps (LineProgram) take the items in the same order by their run priorities.
void CheckLine(Expression* lineStart, Line& line);

// The neighbours of `self` in a line being reduced, found through its mark.
Expression* LeftOperand(const Line& line, const Expression* self);
Expression* RightOperand(const Line& line, const Expression* self);

} // namespace Larkwheel
