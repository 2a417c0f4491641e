#include "interpreter/Expression.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/Entity.h"
#include "interpreter/LineSteps.h"
#include "interpreter/ParseContext.h"
#include "interpreter/PriorityCounts.h"
#include "interpreter/Token.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>

namespace Larkwheel {

namespace {

std::atomic<int32_t> expressionCounter{0};

bool IsOneOf(NodeKind kind, std::initializer_list<NodeKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A switch rather than a list: every node built is linked through this test.
bool IsOperatorKind(NodeKind kind) {
    switch (kind) {
    case NodeKind::AdditionExpression:
    case NodeKind::AndExpression:
    case NodeKind::AssignmentExpression:
    case NodeKind::DivisionExpression:
    case NodeKind::EqualsExpression:
    case NodeKind::GreaterThanExpression:
    case NodeKind::GreaterThanOrEqualExpression:
    case NodeKind::InExpression:
    case NodeKind::LessThanExpression:
    case NodeKind::LessThanOrEqualExpression:
    case NodeKind::MultiplicationExpression:
    case NodeKind::NotEqualsExpression:
    case NodeKind::OrExpression:
    case NodeKind::SubtractionExpression:
    case NodeKind::DividerExpression:
        return true;
    default:
        return false;
    }
}

bool IsBlockKeywordKind(NodeKind kind) {
    using K = NodeKind;
    return IsOneOf(kind, {K::IfExpression, K::ElseIfExpression, K::ElseExpression, K::WhileExpression,
                          K::ForEachExpression});
}

bool IsConstructKind(NodeKind kind) {
    return IsBlockKeywordKind(kind) || kind == NodeKind::FunctionCall;
}

// The line start of `before` as SetNextStatement and SetBody find it.
Expression* LineStartOf(Expression* before) {
    if (before->previous == nullptr || before->previous->next != before) {
        return before;
    }
    return FindLineStart(before->previous);
}

} // namespace

// Every node of a script takes this much: a script has a node per word.
static_assert(sizeof(void*) != 8 || sizeof(Expression) == 72, "the base node grew");

Expression::Expression(Token* token)
    : token(token), id(++expressionCounter), evaluable(false), markedPlace_(0), hasMark_(false),
      usedUp_(false) {
    if (token != nullptr) {
        AttachTo(token->parser);
    }
}

Expression::~Expression() {
    if (parser != nullptr && !parser->clearing) {
        parser->expressions.erase(this);
    }
}

void Expression::AttachTo(ParseContext* owningParser) {
    parser = owningParser;
    if (parser != nullptr) {
        parser->AddExpression(this);
    }
}

Expression* Expression::Check(Line&) {
    return nullptr;
}

void Expression::SetValue(Value* newValue) {
    if (newValue == nullptr && !links_) {
        return;
    }
    OwnValue() = newValue != nullptr ? ShareValue(newValue) : nullptr; // the count block from the pools
}

const std::shared_ptr<Value>& Expression::HeldValue() const {
    static const std::shared_ptr<Value> kNone;
    return links_ ? links_->value : kNone;
}

void Expression::SetHeldValue(std::shared_ptr<Value> held) {
    if (held || links_) {
        LinksToWrite().value = std::move(held);
    }
}

Expression::Links& Expression::LinksToWrite() {
    if (!links_) {
        links_.reset(new Links);
        links_->nextToken = token;
    }
    return *links_;
}

Token* Expression::NextToken() const {
    // A node never goes on with its own token: that one stands for "the token after it".
    Token* set = links_ ? links_->nextToken : token;
    if (set != token) {
        return set;
    }
    return token != nullptr ? token->next : nullptr;
}

void Expression::SetNextToken(Token* continuation) {
    LinksToWrite().nextToken = continuation;
}

void Expression::SetArgumentContainer(Expression* item) {
    if (item != nullptr || links_) {
        LinksToWrite().argumentContainer = item;
    }
}

Expression* Expression::GetCheckResult() const {
    if (parser == nullptr) {
        return nullptr;
    }
    // Only the lines of the statements being checked have entries: a few, the latest last.
    const auto& results = parser->checkResults;
    for (auto entry = results.rbegin(); entry != results.rend(); ++entry) {
        if (entry->first == this) {
            return entry->second;
        }
    }
    return nullptr;
}

Expression* Expression::GetComments() const {
    if (parser == nullptr) {
        return nullptr;
    }
    auto found = parser->comments_.find(this);
    return found != parser->comments_.end() ? found->second : nullptr;
}

void Expression::SetComments(Expression* first) {
    if (parser == nullptr) {
        return;
    }
    if (first != nullptr) {
        parser->comments_[this] = first;
    } else {
        parser->comments_.erase(this);
    }
}

void Expression::SetNext(Expression* item) {
    next = item;
    if (item != nullptr) {
        item->previous = this;
    }
}

Value* Expression::GetValue() {
    std::shared_ptr<Value>& value = OwnValue();
    if (!value) {
        value = ShareValue(Value::CreateNone());
    }
    return value.get();
}

void Expression::Consume(Expression* item) {
    if (item != nullptr) {
        item->MarkUsedUp();
    }
}

void Expression::SetNextStatement(Expression* before, Expression* item) {
    LineStartOf(before)->LinksToWrite().nextStatement = item;
    item->previous = before;
}

void Expression::SetBody(Expression* before, Expression* item) {
    LineStartOf(before)->LinksToWrite().body = item;
}

Expression* FindLineStart(Expression* item) {
    while (item->previous != nullptr && item->previous->next == item) {
        item = item->previous;
    }
    return item;
}

void LinkExpression(Expression* item, Expression* before) {
    if (before == nullptr) {
        return;
    }
    const NodeKind b = before->GetKind();
    const NodeKind n = item->GetKind();
    if (IsOperatorKind(b) || IsOperatorKind(n)) {
        before->SetNext(item);
    } else if (b == NodeKind::NextVerticalExpression || n == NodeKind::NextVerticalExpression) {
        Expression::SetNextStatement(before, item);
    } else if (b == NodeKind::VerticalContainer) {
        if (before->TakesItemsIn()) {
            Expression::SetBody(before, item);
        } else {
            Expression::SetNextStatement(before, item);
        }
    } else if (b == NodeKind::HorizontalContainer) {
        if (before->TakesItemsIn()) {
            before->SetArgumentContainer(item);
        } else {
            before->SetNext(item);
        }
    } else if (n == NodeKind::HorizontalContainer) {
        if (IsConstructKind(b)) {
            before->SetArgumentContainer(item);
        } else {
            before->SetNext(item);
        }
    } else if (n == NodeKind::VerticalContainer) {
        if (IsConstructKind(b)) {
            Expression::SetBody(before, item);
        } else {
            Expression::SetNextStatement(before, item);
        }
    } else if (IsConstructKind(b)) {
        Expression::SetNextStatement(before, item);
    } else if (before->ArgumentContainer() == nullptr) {
        before->SetNext(item);
    }
}

namespace {

LineItems CollectLine(Expression* lineStart) {
    LineItems line;
    for (Expression* item = lineStart; item != nullptr && !item->Is(NodeKind::NextVerticalExpression);
         item = item->next) {
        line.push_back(item);
    }
    return line;
}

// Links what remains of a reduced line as the line's results; returns the first one.
Expression* CollectResults(Line& line, NodeKind resultKind) {
    Expression* first = nullptr;
    Expression* last = nullptr;
    for (Expression* item : line) {
        if (item->GetOriginKind() == NodeKind::DividerExpression) {
            continue;
        }
        if (!item->Is(resultKind)) {
            break;
        }
        if (first == nullptr) {
            first = item;
        } else {
            last->SetNext(item);
        }
        last = item;
    }
    return first;
}

bool IsGone(const Expression* item) {
    return !item->HasMark() || item->IsUsedUp();
}

// The priorities of a line's items by place, and how many items have each priority, so that the
// leftmost item of the highest priority is found without rescanning the whole line after every
// step.
class ReductionLine {
public:
    explicit ReductionLine(Line& line) : line_(line), priorities_(line.Places()) {
        for (int32_t place = line.First(); place >= 0; place = line.Next(place)) {
            const auto at = static_cast<size_t>(place);
            line.At(place)->Mark(place);
            priorities_[at] = PriorityOf(line.At(place));
            Count(priorities_[at]);
        }
        searchFrom_ = line.First();
    }

    // The place of the leftmost item of the highest priority.
    int32_t Chosen() {
        int32_t highest = Highest();
        if (highest != searchedPriority_) {
            searchedPriority_ = highest;
            searchFrom_ = line_.First();
        }
        while (priorities_[static_cast<size_t>(searchFrom_)] != highest) {
            searchFrom_ = line_.Next(searchFrom_);
        }
        return searchFrom_;
    }

    // Takes the items that the chosen item's step used up out of the line and puts the step's
    // result in the place of the first of them. Every step uses up the chosen item and at most its
    // two neighbours.
    void ReplaceGone(int32_t chosen, Expression* result) {
        const int32_t first = line_.Previous(chosen) >= 0 ? line_.Previous(chosen) : chosen;
        const int32_t end = line_.Next(chosen) >= 0 ? line_.Next(line_.Next(chosen)) : -1;
        // Everything left of the window keeps a lower priority than the one searched for, so the
        // search goes on from the item before it.
        const int32_t before = line_.Previous(first);
        bool replaced = false;
        for (int32_t place = first; place != end;) {
            const int32_t next = line_.Next(place);
            Expression* item = line_.At(place);
            if (IsGone(item)) {
                const auto at = static_cast<size_t>(place);
                item->Unmark();
                Forget(priorities_[at]);
                if (replaced || result == nullptr) {
                    line_.Remove(place);
                } else {
                    result->Mark(place);
                    line_.Replace(place, result);
                    priorities_[at] = PriorityOf(result);
                    Count(priorities_[at]);
                }
                replaced = true;
            }
            place = next;
        }
        searchFrom_ = before >= 0 ? before : line_.First();
    }

private:
    static int32_t PriorityOf(const Expression* item) { return item->GetCheckPriority(); }
    void Count(int32_t priority) { counts_.Count(priority); }
    void Forget(int32_t priority) { counts_.Forget(priority); }
    int32_t Highest() { return counts_.Highest(); }

    Line& line_;
    // By place.
    boost::container::small_vector<int32_t, 16> priorities_;
    PriorityCounts counts_;
    int32_t searchedPriority_ = -1;
    int32_t searchFrom_ = -1;
};

// One reduction: every step checks the leftmost item of the highest priority and puts its result
// in the place of the first item it used up, until the highest remaining item is not evaluable. An
// item's mark holds its place, through which its step finds its neighbours.
void ReduceLine(Line& line) {
    ReductionLine reduction(line);
    while (!line.empty()) {
        const int32_t chosenAt = reduction.Chosen();
        Expression* chosen = line.At(chosenAt);
        if (!chosen->evaluable) {
            break;
        }
        chosen->Mark(chosenAt);
        Expression* result = chosen->Check(line);
        if (chosen->Is(NodeKind::VerticalContainer)) {
            break;
        }
        reduction.ReplaceGone(chosenAt, result);
    }
}

} // namespace

void CheckLine(Expression*, Line& line) {
    ReduceLine(line);
}

const LineSteps* LineStepsOf(const Expression* lineStart) {
    return lineStart->links_ ? lineStart->links_->lineSteps.get() : nullptr;
}

LineSteps* StepsOf(Expression* lineStart) {
    if (lineStart->links_ && lineStart->links_->lineSteps) {
        return lineStart->links_->lineSteps.get();
    }
    const ParseContext* parser = lineStart->parser;
    if (parser == nullptr || parser->lineCompiler == nullptr) {
        throw Helper::Exception(u"The script has no compiler for its lines.");
    }
    // The items of a line never change once the tree is built and an item's run priority is fixed
    // by its class, so the steps worked out at the line's first run serve every later run (a loop
    // runs its lines again on every pass).
    const LineItems items = CollectLine(lineStart);
    boost::container::small_vector<int32_t, 8> priorities;
    for (Expression* item : items) {
        priorities.push_back(item->GetRunPriority());
    }
    std::unique_ptr<LineSteps>& steps = lineStart->LinksToWrite().lineSteps;
    steps = parser->lineCompiler->Compile(items, priorities.data());
    return steps.get();
}

namespace {

// A keyword construct is reduced only as the first item of its line: written after another item,
// it stays behind the results of the items before it and would never run.
void RefuseBlockKeywordsLeftInLine(const Line& line) {
    for (Expression* item : line) {
        if (IsBlockKeywordKind(item->GetKind())) {
            throw Helper::Exception(item->GetText() + u" keyword must be a first expression in the line.");
        }
    }
}

// A block is run only as the first item of its line: after another item the line's reduction
// stops before it (at an operator that cannot take it, or at a block before it), so it would never
// run. A construct's body is run by the construct.
void RefuseBlocksAfterOtherItems(const LineItems& items) {
    for (size_t at = 1; at < items.size(); ++at) {
        const Expression* item = items[at];
        if (item->Is(NodeKind::VerticalContainer) && !item->IsConstructBody() && item->token != nullptr &&
            item->parser != nullptr) {
            throw Helper::Exception(u"Syntax error: the block on line " +
                                    Helper::IntToWString(item->parser->LineOf(*item->token->entity)) +
                                    u" follows another item of its line and would never run.");
        }
    }
}

} // namespace

void CheckBlock(Expression* lineStart) {
    const LineItems items = CollectLine(lineStart);
    if (items.empty()) {
        return;
    }
    RefuseBlocksAfterOtherItems(items);
    Line line(items);
    CheckLine(lineStart, line);
    RefuseBlockKeywordsLeftInLine(line);
    if (Expression* first = CollectResults(line, NodeKind::EvaluatedExpression)) {
        if (lineStart->parser != nullptr) {
            lineStart->parser->checkResults.emplace_back(lineStart, first);
        }
    }
}

void CheckStatement(Expression* lineStart) {
    ParseContext* parser = lineStart->parser;
    size_t expressionsBefore = parser != nullptr ? parser->expressions.size() : 0;
    size_t linesBefore = parser != nullptr ? parser->checkResults.size() : 0;
    // On a failure the results stay with the parser, which frees them with the rest of the tree.
    CheckBlock(lineStart);
    if (parser != nullptr) {
        parser->checkResults.resize(linesBefore);
    }
    if (parser == nullptr || expressionsBefore == 0) {
        return;
    }
    // Every tree node was made before the check began, so what the list holds after the entries it
    // had then are this statement's check results. They go from the end, where the list lets go
    // of each at once.
    for (size_t index = parser->expressions.size(); index-- > expressionsBefore;) {
        Expression* made = parser->expressions.at(index);
        if (made->Is(NodeKind::EvaluatedExpression)) {
            delete made;
        }
    }
}

Expression* LeftOperand(const Line& line, const Expression* self) {
    const int32_t place = self->MarkedPlace();
    if (!line.Holds(place, self)) {
        return nullptr;
    }
    const int32_t before = line.Previous(place);
    return before >= 0 ? line.At(before) : nullptr;
}

Expression* RightOperand(const Line& line, const Expression* self) {
    const int32_t place = self->MarkedPlace();
    if (!line.Holds(place, self)) {
        return nullptr;
    }
    const int32_t after = line.Next(place);
    return after >= 0 ? line.At(after) : nullptr;
}

} // namespace Larkwheel
