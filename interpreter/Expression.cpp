#include "interpreter/Expression.h"

#include "helpers/Exception.h"
#include "interpreter/LineSteps.h"
#include "interpreter/ParseContext.h"
#include "interpreter/PriorityCounts.h"
#include "interpreter/Token.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>
#include <map>

namespace Larkwheel {

namespace {

std::atomic<int32_t> expressionCounter{0};
std::atomic<uint32_t> resetCounter{0};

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

// Whether a run can leave state in the node that a reset clears: only what ExecuteBlock runs (a
// line's first item, a group or a block) keeps results, and only an If or ElseIf notes whether
// its branch was taken. Later resets of a node go only to these.
bool MayHoldRunState(const Expression* node) {
    bool lineStart = node->previous == nullptr || node->previous->next != node;
    return lineStart || node->Is(NodeKind::VerticalContainer) || node->Is(NodeKind::IfExpression) ||
           node->Is(NodeKind::ElseIfExpression);
}

// The line start of `before` as SetNextStatement and SetBody find it.
Expression* LineStartOf(Expression* before) {
    if (before->previous == nullptr || before->previous->next != before) {
        return before;
    }
    return FindLineStart(before->previous);
}

} // namespace

// A reset count that no parser's count of run state changes equals.
constexpr uint64_t kNeverReset = ~uint64_t{0};

// The items of a line never change once the tree is built and an item's run priority is fixed by
// its class, so a line's first run notes both and works out the steps of the line from them, for
// every later run too (a loop runs its lines again on every pass).
struct RunLinePlan {
    // Whether the line's items, priorities and program have been worked out.
    bool compiled = false;
    LineItems items;
    boost::container::small_vector<int32_t, 8> priorities;
    std::vector<Expression*> results;
    std::unique_ptr<LineSteps> program;
    // The nodes a reset of the node reaches, listed by its first reset.
    std::unique_ptr<std::vector<Expression*>> resetReach;
    // The parser's count of run state changes when this reset last cleared its nodes.
    uint64_t resetAt = kNeverReset;
};

// While a line runs, the results its reduction makes belong to its line start.
class ResultOwnerScope {
public:
    ResultOwnerScope(ParseContext* parser, Expression* lineStart)
        : parser_(parser), saved_(parser ? parser->resultOwner_ : nullptr) {
        if (parser_ != nullptr) {
            parser_->resultOwner_ = lineStart;
        }
    }
    ~ResultOwnerScope() {
        if (parser_ != nullptr) {
            parser_->resultOwner_ = saved_;
        }
    }
    ResultOwnerScope(const ResultOwnerScope&) = delete;
    ResultOwnerScope& operator=(const ResultOwnerScope&) = delete;

    // Records a new run result with the line start that is running, if any.
    static void Adopt(ParseContext* parser, Expression* result) {
        if (parser != nullptr && parser->resultOwner_ != nullptr) {
            parser->resultOwner_->runLinePlan_->results.push_back(result);
            parser->NoteRunState();
        }
    }

private:
    ParseContext* parser_;
    Expression* saved_;
};

void AdoptRunResult(ParseContext* parser, Expression* result) {
    ResultOwnerScope::Adopt(parser, result);
}

Expression::Expression(Token* token) : token(token), id(++expressionCounter) {
    if (token != nullptr) {
        nextToken = token->next;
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

Expression* Expression::Evaluate(Line&) {
    return nullptr;
}

Expression* Expression::Check(Line&) {
    return nullptr;
}

void Expression::SetValue(Value* newValue) {
    value = newValue != nullptr ? ShareValue(newValue) : nullptr; // the count block from the pools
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
    if (!value) {
        value = ShareValue(Value::CreateNone());
    }
    return value.get();
}

void Expression::Consume(Expression* item) {
    if (item != nullptr && item->mark) {
        item->mark->consumed = true;
    }
}

void Expression::SetNextStatement(Expression* before, Expression* item) {
    LineStartOf(before)->nextStatement = item;
    item->previous = before;
}

void Expression::SetBody(Expression* before, Expression* item) {
    LineStartOf(before)->body = item;
    item->owner = before;
}

void Expression::Reset() {
    // The nodes a reset reaches never change once the tree is built, so the first reset of a node
    // lists them and later resets (a loop run by its construct's node resets its block before every
    // pass) go down that list.
    if (runLinePlan_ && runLinePlan_->resetReach) {
        // Nothing of the tree took on run state since this reset last cleared its nodes: a loop
        // whose lines leave nothing behind resets nothing.
        if (parser != nullptr && runLinePlan_->resetAt == parser->RunStateChanges()) {
            return;
        }
        for (Expression* node : *runLinePlan_->resetReach) {
            if (node->HoldsRunState()) {
                node->ResetOwnState();
            }
        }
        NoteResetDone();
        return;
    }
    // Every node reachable from here is reset once; the walk keeps no recursion, so deep trees and
    // long chains of statements reset in a flat loop.
    auto reach = std::make_unique<std::vector<Expression*>>();
    uint32_t epoch = ++resetCounter;
    thread_local std::vector<Expression*> pending;
    pending.assign(1, this);
    while (!pending.empty()) {
        Expression* node = pending.back();
        pending.pop_back();
        if (node == nullptr || node->resetEpoch_ == epoch) {
            continue;
        }
        node->resetEpoch_ = epoch;
        node->ResetOwnState();
        node->CollectResetTargets(pending);
        if (MayHoldRunState(node)) {
            reach->push_back(node);
        }
    }
    if (!runLinePlan_) {
        runLinePlan_ = std::make_unique<RunLinePlan>();
    }
    runLinePlan_->resetReach = std::move(reach);
    NoteResetDone();
}

void Expression::NoteResetDone() {
    runLinePlan_->resetAt = parser != nullptr ? parser->RunStateChanges() : kNeverReset;
}

void Expression::CollectResetTargets(std::vector<Expression*>& pending) {
    pending.push_back(nextStatement);
    pending.push_back(body);
    pending.push_back(next);
    pending.push_back(argumentContainer);
}

bool Expression::HoldsRunState() const {
    if (runResult != nullptr || branchTaken) {
        return true;
    }
    const RunLinePlan* plan = runLinePlan_.get();
    return plan != nullptr && (!plan->results.empty() || (plan->program && plan->program->HoldsResults()));
}

void Expression::ResetOwnState() {
    branchTaken = false;
    runResult = nullptr;
    // The results of the line's last run are kept for the results of its next run: a loop makes
    // the same results on every pass, and reusing them spares an allocation per step.
    if (!runLinePlan_) {
        return;
    }
    if (runLinePlan_->program) {
        runLinePlan_->program->Release();
    }
    for (Expression* result : runLinePlan_->results) {
        if (result->parser != nullptr) {
            result->ClearResultState();
            result->parser->spareRunResults_.push_back(result);
        } else {
            delete result;
        }
    }
    runLinePlan_->results.clear();
}

void Expression::ClearResultState() {
    next = argumentContainer = nextStatement = body = previous = owner = nullptr;
    runResult = nullptr;
    mark.reset();
    value.reset();
    text.clear();
    branchTaken = false;
}

Expression* Expression::TakeSpareRunResult(ParseContext* owningParser) {
    if (owningParser == nullptr || owningParser->spareRunResults_.empty()) {
        return nullptr;
    }
    Expression* spare = owningParser->spareRunResults_.back();
    owningParser->spareRunResults_.pop_back();
    return spare;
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
            before->argumentContainer = item;
            item->owner = before;
        } else {
            before->SetNext(item);
        }
    } else if (n == NodeKind::HorizontalContainer) {
        if (IsConstructKind(b)) {
            before->argumentContainer = item;
            item->owner = before;
        } else {
            before->SetNext(item);
        }
    } else if (n == NodeKind::VerticalContainer) {
        if (IsConstructKind(b)) {
            Expression::SetBody(before, item);
            item->owner = before;
        } else {
            Expression::SetNextStatement(before, item);
        }
    } else if (IsConstructKind(b)) {
        Expression::SetNextStatement(before, item);
    } else if (before->argumentContainer == nullptr) {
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
    return !item->mark || item->mark->consumed;
}

// The priorities of a line's items by place, and how many items have each priority, so that the
// leftmost item of the highest priority is found without rescanning the whole line after every
// step.
class ReductionLine {
public:
    ReductionLine(Line& line, bool checking) : line_(line), checking_(checking), priorities_(line.Places()) {
        for (int32_t place = line.First(); place >= 0; place = line.Next(place)) {
            const auto at = static_cast<size_t>(place);
            line.At(place)->mark = LineMark{place, false};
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
    // result in the place of the first of them. Every step but a run of "and" uses up the chosen
    // item and at most its two neighbours; a run of "and" reduces the parts of the line around it,
    // so then the whole line is looked at.
    void ReplaceGone(int32_t chosen, bool wholeLine, Expression* result) {
        int32_t first = line_.First();
        int32_t end = -1;
        if (!wholeLine) {
            first = line_.Previous(chosen) >= 0 ? line_.Previous(chosen) : chosen;
            end = line_.Next(chosen) >= 0 ? line_.Next(line_.Next(chosen)) : -1;
        }
        // Everything left of the window keeps a lower priority than the one searched for, so the
        // search goes on from the item before it.
        const int32_t before = line_.Previous(first);
        bool replaced = false;
        for (int32_t place = first; place != end;) {
            const int32_t next = line_.Next(place);
            Expression* item = line_.At(place);
            if (IsGone(item)) {
                const auto at = static_cast<size_t>(place);
                item->mark.reset();
                Forget(priorities_[at]);
                if (replaced || result == nullptr) {
                    line_.Remove(place);
                } else {
                    result->mark = LineMark{place, false};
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
    int32_t PriorityOf(const Expression* item) const {
        return checking_ ? item->GetCheckPriority() : item->GetRunPriority();
    }
    void Count(int32_t priority) { counts_.Count(priority); }
    void Forget(int32_t priority) { counts_.Forget(priority); }
    int32_t Highest() { return counts_.Highest(); }

    Line& line_;
    bool checking_;
    // By place.
    boost::container::small_vector<int32_t, 16> priorities_;
    PriorityCounts counts_;
    int32_t searchedPriority_ = -1;
    int32_t searchFrom_ = -1;
};

// One reduction: every step evaluates the leftmost item of the highest priority and puts its
// result in the place of the first item it used up, until the highest remaining item is not
// evaluable. An item's mark holds its place, through which its step finds its neighbours.
void ReduceLine(Line& line, bool checking) {
    ReductionLine reduction(line, checking);
    while (!line.empty()) {
        const int32_t chosenAt = reduction.Chosen();
        Expression* chosen = line.At(chosenAt);
        if (!chosen->evaluable) {
            break;
        }
        chosen->mark->index = chosenAt;
        Expression* result = checking ? chosen->Check(line) : chosen->Evaluate(line);
        if (chosen->Is(NodeKind::VerticalContainer)) {
            break;
        }
        bool wholeLine = !checking && chosen->Is(NodeKind::AndExpression);
        reduction.ReplaceGone(chosenAt, wholeLine, result);
    }
}

} // namespace

void EvaluateLine(Expression*, Line& line) {
    ReduceLine(line, false);
}

void CheckLine(Expression*, Line& line) {
    ReduceLine(line, true);
}

const LineSteps* LineStepsOf(const Expression* lineStart) {
    return lineStart->runLinePlan_ ? lineStart->runLinePlan_->program.get() : nullptr;
}

namespace {

// Kept out of PlanOf so that the check every run makes stays a few instructions. A reset may have
// made the plan already, to keep the nodes it reaches.
__attribute__((noinline)) void CompilePlan(Expression* lineStart, std::unique_ptr<RunLinePlan>& plan) {
    const ParseContext* parser = lineStart->parser;
    if (parser == nullptr || parser->lineCompiler == nullptr) {
        throw Helper::Exception(u"The script has no compiler for its lines.");
    }
    if (!plan) {
        plan = std::make_unique<RunLinePlan>();
    }
    plan->items = CollectLine(lineStart);
    plan->priorities.clear();
    for (Expression* item : plan->items) {
        plan->priorities.push_back(item->GetRunPriority());
    }
    plan->program = parser->lineCompiler->Compile(plan->items, plan->priorities.data());
    plan->compiled = true;
}

} // namespace

// The line's plan, made at its first run.
inline const RunLinePlan& PlanOf(Expression* lineStart) {
    if (!lineStart->runLinePlan_ || !lineStart->runLinePlan_->compiled) {
        CompilePlan(lineStart, lineStart->runLinePlan_);
    }
    return *lineStart->runLinePlan_;
}

namespace {

// Runs the line's program and keeps its results.
void RunLine(Expression* lineStart, LineSteps& program) {
    ResultOwnerScope scope(lineStart->parser, lineStart);
    // The program's result items hold values until the line's next run or reset, and the line's
    // result is this run's: a loop runs the line again without a reset in between.
    Expression* first = program.Run();
    lineStart->runResult = first;
    if (first != nullptr && lineStart->parser != nullptr) {
        lineStart->parser->NoteRunState();
    }
}

void RunLineForEffect(Expression* lineStart, LineSteps& steps) {
    // The line leaves no result item.
    ResultOwnerScope scope(lineStart->parser, lineStart);
    steps.RunForEffect();
}

bool RunLineForTruth(Expression* lineStart, LineSteps& steps) {
    ResultOwnerScope scope(lineStart->parser, lineStart);
    return steps.RunForTruth();
}

} // namespace

std::unique_ptr<BlockSteps> CompileBlock(Expression* block) {
    const ParseContext* parser = block->parser;
    if (parser == nullptr || parser->lineCompiler == nullptr) {
        throw Helper::Exception(u"The script has no compiler for its lines.");
    }
    return parser->lineCompiler->CompileBlock(block);
}

LineSteps* StepsOf(Expression* lineStart) {
    const RunLinePlan& plan = PlanOf(lineStart);
    return plan.items.empty() ? nullptr : plan.program.get();
}

void ExecuteBlock(Expression* lineStart) {
    const RunLinePlan& plan = PlanOf(lineStart);
    if (plan.items.empty()) {
        return;
    }
    // A block or construct alone on its line leaves no result item: it runs as a statement does.
    if (plan.program->RunsAlone()) {
        RunLineForEffect(lineStart, *plan.program);
        return;
    }
    RunLine(lineStart, *plan.program);
}

void ExecuteStatement(Expression* lineStart) {
    // A statement's results are read by nobody: its line runs for its effects alone.
    if (LineSteps* steps = StepsOf(lineStart)) {
        RunLineForEffect(lineStart, *steps);
    }
}

bool ExecuteCondition(Expression* lineStart) {
    LineSteps* steps = StepsOf(lineStart);
    return steps != nullptr && RunLineForTruth(lineStart, *steps);
}

bool ExecuteArguments(Expression* lineStart, size_t count, ArgumentValues& arguments) {
    const RunLinePlan& plan = PlanOf(lineStart);
    if (plan.items.empty()) {
        return true;
    }
    ResultOwnerScope scope(lineStart->parser, lineStart);
    return plan.program->RunForArguments(count, arguments);
}

namespace {

// A keyword construct is reduced only as the first item of its line: written after another item,
// it stays behind the results of the items before it and would never run.
void RefuseBlockKeywordsLeftInLine(const Line& line) {
    for (Expression* item : line) {
        if (IsBlockKeywordKind(item->GetKind())) {
            throw Helper::Exception(item->text + u" keyword must be a first expression in the line.");
        }
    }
}

} // namespace

void CheckBlock(Expression* lineStart) {
    Line line(CollectLine(lineStart));
    if (line.empty()) {
        return;
    }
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
    const int32_t place = self->mark ? self->mark->index : -1;
    if (!line.Holds(place, self)) {
        return nullptr;
    }
    const int32_t before = line.Previous(place);
    return before >= 0 ? line.At(before) : nullptr;
}

Expression* RightOperand(const Line& line, const Expression* self) {
    const int32_t place = self->mark ? self->mark->index : -1;
    if (!line.Holds(place, self)) {
        return nullptr;
    }
    const int32_t after = line.Next(place);
    return after >= 0 ? line.At(after) : nullptr;
}

} // namespace Larkwheel
