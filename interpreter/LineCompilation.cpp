#include "interpreter/LineCompilation.h"

#include "interpreter/BlockProgram.h"
#include "interpreter/PriorityCounts.h"
#include "interpreter/expressions/ConstantExpression.h"
#include "interpreter/expressions/Results.h"
#include "interpreter/expressions/VariableExpression.h"
#include "interpreter/expressions/VerticalContainer.h"

#include <array>

namespace Larkwheel {

namespace {

using Kind = LineProgram::Kind;
using Entry = LineProgram::Entry;
using Operand = LineProgram::Operand;
using Step = LineProgram::Step;
using AndPart = LineProgram::AndPart;

// The kind of step for an operator item, or false when the program does not cover it.
bool OperatorKind(const Expression* item, Kind& kind) {
    switch (item->GetKind()) {
    case NodeKind::AdditionExpression:
        kind = Kind::Add;
        return true;
    case NodeKind::SubtractionExpression:
        kind = Kind::Subtract;
        return true;
    case NodeKind::MultiplicationExpression:
        kind = Kind::Multiply;
        return true;
    case NodeKind::DivisionExpression:
        kind = Kind::Divide;
        return true;
    case NodeKind::AssignmentExpression:
        kind = Kind::Assign;
        return true;
    case NodeKind::OrExpression:
        kind = Kind::Or;
        return true;
    case NodeKind::EqualsExpression:
    case NodeKind::NotEqualsExpression:
    case NodeKind::GreaterThanExpression:
    case NodeKind::GreaterThanOrEqualExpression:
    case NodeKind::LessThanExpression:
    case NodeKind::LessThanOrEqualExpression:
        kind = Kind::Compare;
        return true;
    default:
        return false;
    }
}

// An operand as the operator finds it: a result, a variable item read in place, or any other item
// not taken yet, which the operator reads in place too (and uses up, as the reduction does).
void OperandOf(const Entry& entry, LineProgram::Operand& operand) {
    if (entry.item == nullptr) {
        operand.slot = entry.slot;
    } else if (entry.item->Is(NodeKind::VariableExpression)) {
        operand.node = entry.item;
        operand.isVariable = true;
    } else {
        operand.node = entry.item;
    }
}

bool IsVariable(const Entry& entry) {
    return entry.item != nullptr && entry.item->Is(NodeKind::VariableExpression);
}

// A constant's run value, or null when making it fails: its step then stays and fails as it runs.
const std::shared_ptr<Value>* ConstantValue(Expression* item) {
    try {
        return &static_cast<ConstantExpression*>(item)->RunValue();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

namespace {

class StepListCompiler : public LineCompiler {
public:
    std::unique_ptr<LineSteps> Compile(const LineItems& items, const int32_t* priorities) const override {
        return LineCompilation::Compile(items, priorities);
    }
    std::unique_ptr<BlockSteps> CompileBlock(Expression* block) const override {
        return BlockProgram::Compile(static_cast<VerticalContainer&>(*block));
    }
};

} // namespace

const LineCompiler& LineCompilation::Compiler() {
    static const StepListCompiler compiler;
    return compiler;
}

std::unique_ptr<LineProgram> LineCompilation::Compile(const LineItems& items, const int32_t* priorities) {
    std::unique_ptr<LineProgram> program(new LineProgram());
    if (items.size() == 1 && IsStandaloneKind(items[0]->GetKind())) {
        program->alone_ = BlockProgram::CompileStatement(items[0]);
        return program;
    }
    std::vector<Entry> line;
    line.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        line.push_back(Entry{items[i], -1, priorities[i]});
    }
    // An item gives at most one step and one slot.
    program->steps_.reserve(items.size());
    program->slots_.reserve(items.size());
    std::vector<int32_t> producers; // the step that writes each slot
    producers.reserve(items.size());
    {
        LineCompilation compilation(*program);
        compilation.CollectResults(compilation.Reduce(std::move(line), producers), producers);
        compilation.ReadConstantsInPlace();
        compilation.NoteResultsRead();
        compilation.NoteValueSlots();
        compilation.NoteOnlyGroup();
        compilation.NoteLoneComparison();
        compilation.NoteReadsOnly();
    }
    if (program->rare_->Empty()) {
        program->rare_.reset();
    }
    // A loop runs the line on every pass, but a script runs most of its lines once: the lists keep
    // only what they hold (the steps of the constants read in place are gone).
    program->steps_.shrink_to_fit();
    program->slots_.shrink_to_fit();
    return program;
}

void LineCompilation::NoteReadsOnly() {
    for (const Step& step : steps_) {
        if (step.kind != Kind::Constant && step.kind != Kind::ReadVariable && step.kind != Kind::Marker) {
            return;
        }
    }
    std::vector<int32_t> stepOf(slots_.size(), -1);
    for (size_t i = 0; i < steps_.size(); ++i) {
        stepOf[static_cast<size_t>(steps_[i].out)] = static_cast<int32_t>(i);
    }
    for (int32_t slot : resultSlots_) {
        resultReads_.push_back(stepOf[static_cast<size_t>(slot)]);
    }
}

void LineCompilation::NoteLoneComparison() {
    // Its operands must be read where they stand: variables, or constants read in place.
    auto readInPlace = [this](const Operand& operand) {
        return operand.slot < 0 || slots_[static_cast<size_t>(operand.slot)].source != nullptr;
    };
    loneComparison_ = steps_.size() == 1 && steps_[0].kind == Kind::Compare && resultSlots_.size() == 1 &&
                      resultSlots_[0] == steps_[0].out && readInPlace(steps_[0].left) &&
                      readInPlace(steps_[0].right);
}

void LineCompilation::NoteOnlyGroup() {
    if (steps_.size() == 1 && steps_[0].kind == Kind::Group && resultSlots_.size() == 1 &&
        resultSlots_[0] == steps_[0].out) {
        onlyGroup_ = steps_[0].item;
    }
}

// The line as the compilation reduces it, in the way the reduction holds its own line: entries
// linked by place, so that a step takes out what it used up without moving the rest, and the
// number of entries of each priority, so that the next entry is found without looking through the
// whole line again. A line of N terms compiles in time linear in N.
class CompilingLine {
public:
    explicit CompilingLine(std::vector<Entry> entries)
        : entries_(std::move(entries)), links_(entries_.size()) {
        const auto count = static_cast<int32_t>(entries_.size());
        for (int32_t place = 0; place < count; ++place) {
            links_[static_cast<size_t>(place)] = Links{place - 1, place + 1 < count ? place + 1 : -1};
            Count(entries_[static_cast<size_t>(place)].priority);
        }
        first_ = size_ > 0 ? 0 : -1;
        searchFrom_ = first_;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    int32_t First() const { return first_; }
    int32_t Next(int32_t place) const { return links_[static_cast<size_t>(place)].next; }
    int32_t Previous(int32_t place) const { return links_[static_cast<size_t>(place)].previous; }
    const Entry& At(int32_t place) const { return entries_[static_cast<size_t>(place)]; }

    // The place of the leftmost entry of the highest priority.
    int32_t Chosen() {
        const int32_t highest = Highest();
        if (highest != searchedPriority_) {
            searchedPriority_ = highest;
            searchFrom_ = first_;
        }
        while (At(searchFrom_).priority != highest) {
            searchFrom_ = Next(searchFrom_);
        }
        return searchFrom_;
    }

    // Takes the entries from `first` to `last` out and leaves `result`, when given, in their place.
    void Replace(int32_t first, int32_t last, const Entry* result) {
        const int32_t before = Previous(first);
        const int32_t after = Next(last);
        for (int32_t place = first;; place = Next(place)) {
            Forget(At(place).priority);
            if (place == last) {
                break;
            }
        }
        int32_t kept = after;
        if (result != nullptr) {
            entries_[static_cast<size_t>(first)] = *result;
            Count(result->priority);
            links_[static_cast<size_t>(first)] = Links{before, after};
            if (after >= 0) {
                links_[static_cast<size_t>(after)].previous = first;
            }
            kept = first;
        } else if (after >= 0) {
            links_[static_cast<size_t>(after)].previous = before;
        }
        if (before >= 0) {
            links_[static_cast<size_t>(before)].next = kept;
        } else {
            first_ = kept;
        }
        // Everything before the step's first entry has a lower priority than the one searched
        // for, so the search goes on from the entry before it.
        searchFrom_ = before >= 0 ? before : first_;
    }

    // Leaves `result` alone in the line.
    void ReplaceAll(const Entry& result) { *this = CompilingLine(std::vector<Entry>{result}); }

    // The entries in order, and the index among them of the entry at `place`.
    std::vector<Entry> Entries(int32_t place = -1, size_t* index = nullptr) const {
        std::vector<Entry> entries;
        entries.reserve(size_);
        for (int32_t at = first_; at >= 0; at = Next(at)) {
            if (at == place && index != nullptr) {
                *index = entries.size();
            }
            entries.push_back(At(at));
        }
        return entries;
    }

private:
    struct Links {
        int32_t previous = -1;
        int32_t next = -1;
    };
    void Count(int32_t priority) {
        ++size_;
        priorities_.Count(priority);
    }
    void Forget(int32_t priority) {
        --size_;
        priorities_.Forget(priority);
    }
    int32_t Highest() { return priorities_.Highest(); }

    std::vector<Entry> entries_;
    std::vector<Links> links_;
    PriorityCounts priorities_;
    size_t size_ = 0;
    int32_t first_ = -1;
    int32_t searchedPriority_ = -1;
    int32_t searchFrom_ = -1;
};

namespace {

// "$v = $v + x" as the addition finds it: the line is exactly the target variable, "=", the same
// variable, the "+" as its fourth entry and one operand (the condition under which "+" extends the
// text).
bool IsAppendShape(const CompilingLine& line, int32_t at) {
    if (line.size() != 5) {
        return false;
    }
    std::array<const Entry*, 5> entries{};
    int32_t place = line.First();
    for (size_t i = 0; i < entries.size(); place = line.Next(place), ++i) {
        if (i == 3 && place != at) {
            return false;
        }
        entries[i] = &line.At(place);
    }
    auto isVariable = [&](size_t i) {
        return entries[i]->item != nullptr && entries[i]->item->Is(NodeKind::VariableExpression);
    };
    return isVariable(0) && isVariable(2) && entries[1]->item != nullptr &&
           entries[1]->item->Is(NodeKind::AssignmentExpression) &&
           entries[0]->item->text == entries[2]->item->text;
}

// The kind of step of an item that takes only itself, or false for an operator.
bool SingleItemKind(const Expression* item, Kind& kind) {
    switch (item->GetKind()) {
    case NodeKind::ConstantExpression:
        kind = Kind::Constant;
        return true;
    case NodeKind::VariableExpression:
        kind = Kind::ReadVariable;
        return true;
    case NodeKind::PropertyExpression:
        kind = Kind::ReadProperty;
        return true;
    case NodeKind::InExpression:
    case NodeKind::DividerExpression:
        kind = Kind::Marker;
        return true;
    case NodeKind::FunctionCall:
        kind = Kind::Call;
        return true;
    case NodeKind::HorizontalContainer:
        kind = Kind::Group;
        return true;
    case NodeKind::AndExpression:
        kind = Kind::AndChain;
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<Entry> LineCompilation::Reduce(std::vector<Entry> entries, std::vector<int32_t>& producers) {
    // The same choice as the reduction: the leftmost entry of the highest priority, until the
    // highest one is a result or an item that runs nothing.
    CompilingLine line(std::move(entries));
    while (!line.empty() && TakeChosen(line, line.Chosen(), producers)) {
    }
    return line.Entries();
}

bool LineCompilation::TakeChosen(CompilingLine& line, int32_t at, std::vector<int32_t>& producers) {
    Expression* chosen = line.At(at).item;
    if (chosen == nullptr || !chosen->evaluable) {
        return false;
    }
    if (chosen->Is(NodeKind::HorizontalContainer) && chosen->ArgumentContainer() == nullptr) {
        line.Replace(at, at, nullptr); // "()" runs nothing and leaves nothing
        return true;
    }
    if (IsStandaloneKind(chosen->GetKind())) {
        return TakeStatement(line, at, producers);
    }
    Kind kind = Kind::Constant;
    const bool single = SingleItemKind(chosen, kind);
    if (!single && !OperatorKind(chosen, kind)) {
        return false;
    }
    auto out = static_cast<int32_t>(slots_.size());
    slots_.emplace_back();
    Step step;
    step.kind = kind;
    step.item = chosen;
    step.out = out;
    int32_t first = at;
    int32_t last = at;
    if (kind == Kind::Group) {
        step.detail = static_cast<int32_t>(groupNodes_.size());
        auto* node = new AccumulatedExpression();
        node->SetOriginKind(NodeKind::HorizontalContainer);
        node->SetHeldValue(SharedNoneValue());
        groupNodes_.push_back(node);
        DropItemsOfTheGroupsLine(line, at);
    } else if (!single) {
        // An operator uses up its neighbours, whatever they are; a missing one reads as "none".
        if (line.Previous(at) >= 0) {
            first = line.Previous(at);
            OperandOf(line.At(first), step.left);
        }
        if (line.Next(at) >= 0) {
            last = line.Next(at);
            OperandOf(line.At(last), step.right);
        }
        if (kind == Kind::Add && IsAppendShape(line, at)) {
            step.kind = Kind::AppendOrAdd;
        }
    }
    producers.push_back(static_cast<int32_t>(steps_.size()));
    steps_.push_back(step);
    const Entry result{nullptr, out, 0};
    if (kind == Kind::AndChain) {
        // The whole line is taken apart into the parts between its "and"s.
        size_t index = 0;
        ReduceAndParts(line.Entries(at, &index), index, producers);
        line.ReplaceAll(result);
    } else {
        line.Replace(first, last, &result);
    }
    return true;
}

bool LineCompilation::TakeStatement(CompilingLine& line, int32_t at, std::vector<int32_t>& producers) {
    // A construct or block that shares its line with other items: it has the lowest priority, so
    // the items beside it have been taken, and it runs as its own list of block steps. A construct
    // leaves nothing in its place; at a block the reduction stops, and the block stays in the line.
    Expression* statement = line.At(at).item;
    Step step;
    step.kind = Kind::Statement;
    step.item = statement;
    step.out = static_cast<int32_t>(slots_.size());
    slots_.emplace_back();
    step.detail = static_cast<int32_t>(statements_.size());
    statements_.push_back(BlockProgram::CompileStatement(statement));
    producers.push_back(static_cast<int32_t>(steps_.size()));
    steps_.push_back(step);
    if (statement->Is(NodeKind::VerticalContainer)) {
        return false;
    }
    line.Replace(at, at, nullptr);
    return true;
}

void LineCompilation::DropItemsOfTheGroupsLine(CompilingLine& line, int32_t at) {
    // A group whose first inner item is an operator or a comma has that item as its next too, so
    // when nothing follows the group its line goes on into the items inside the parentheses. The
    // group's run takes them (the reduction of the line inside leaves them without a place in the
    // outer line): what is left of them there goes, and no call among them runs a second time.
    Expression* group = line.At(at).item;
    if (group->next == nullptr || group->next != group->ArgumentContainer()) {
        return;
    }
    for (int32_t place = line.Next(at); place >= 0;) {
        const int32_t next = line.Next(place);
        if (line.At(place).item != nullptr) {
            line.Replace(place, place, nullptr);
        }
        place = next;
    }
}

void LineCompilation::ReduceAndParts(const std::vector<Entry>& line, size_t at,
                                     std::vector<int32_t>& producers) {
    // The "and" step comes before the steps of its parts, which it runs itself, each only while
    // the parts before it were true.
    const auto chain = static_cast<size_t>(andChains_.size());
    steps_.back().detail = static_cast<int32_t>(chain);
    andChains_.push_back(LineProgram::AndChain{static_cast<int32_t>(andParts_.size()), 0, 0});
    size_t first = 0;
    for (size_t i = at; i <= line.size(); ++i) {
        const bool end = i == line.size();
        if (!end && (line[i].item == nullptr || !line[i].item->Is(NodeKind::AndExpression))) {
            continue;
        }
        AndPart reduced{static_cast<int32_t>(steps_.size()), 0, {}, nullptr};
        if (i == first + 1 && IsVariable(line[first])) {
            // A part that is one variable runs no step: the "and" reads the variable where it
            // stands, when the part's turn comes, as it reads a step's result.
            reduced.stepsEnd = reduced.stepsBegin;
            OperandOf(line[first], reduced.result);
            andParts_.push_back(reduced);
            first = i + 1;
            continue;
        }
        const std::vector<Entry> left =
            Reduce(std::vector<Entry>(line.begin() + static_cast<std::ptrdiff_t>(first),
                                      line.begin() + static_cast<std::ptrdiff_t>(i)),
                   producers);
        reduced.stepsEnd = static_cast<int32_t>(steps_.size());
        if (left.size() == 1) {
            OperandOf(left[0], reduced.result);
        } else {
            reduced.failure = end ? u"Failed to collect right side of the And expression."
                                  : u"Failed to collect left side of the And expression.";
        }
        andParts_.push_back(reduced);
        first = i + 1;
    }
    andChains_[chain].partsEnd = static_cast<int32_t>(andParts_.size());
    andChains_[chain].skipTo = static_cast<int32_t>(steps_.size());
}

void LineCompilation::CollectResults(const std::vector<Entry>& line, const std::vector<int32_t>& producers) {
    // As the reduction collects a line's results: the results that lead what is left, leaving out
    // the commas'; items never taken may follow them.
    for (const Entry& entry : line) {
        if (entry.item != nullptr) {
            break;
        }
        const Step& producer = steps_[static_cast<size_t>(producers[static_cast<size_t>(entry.slot)])];
        if (producer.kind == Kind::Marker && producer.item->Is(NodeKind::DividerExpression)) {
            continue;
        }
        resultSlots_.push_back(entry.slot);
    }
}

void LineCompilation::ReadConstantsInPlace() {
    std::vector<bool> isResult(slots_.size(), false);
    for (int32_t slot : resultSlots_) {
        isResult[static_cast<size_t>(slot)] = true;
    }
    // Steps keep their order, moved down in place; "and" parts and jumps are renumbered to the
    // steps that stay.
    std::vector<int32_t> newIndex(steps_.size() + 1, 0);
    size_t kept = 0;
    for (size_t i = 0; i < steps_.size(); ++i) {
        newIndex[i] = static_cast<int32_t>(kept);
        const Step& step = steps_[i];
        if (step.kind == Kind::Constant && !isResult[static_cast<size_t>(step.out)]) {
            if (const std::shared_ptr<Value>* value = ConstantValue(step.item)) {
                Slot& slot = slots_[static_cast<size_t>(step.out)];
                slot.source = value;
                // A number on the integer path is read by the operators as its integer, which the
                // constant's value never changes.
                if (std::optional<int64_t> reading = (*value)->IntegerReading()) {
                    slot.integer = *reading;
                    slot.isInteger = true;
                }
                continue;
            }
        }
        steps_[kept++] = step;
    }
    newIndex[steps_.size()] = static_cast<int32_t>(kept);
    steps_.resize(kept);
    for (LineProgram::AndChain& chain : andChains_) {
        chain.skipTo = newIndex[static_cast<size_t>(chain.skipTo)];
    }
    for (AndPart& part : andParts_) {
        part.stepsBegin = newIndex[static_cast<size_t>(part.stepsBegin)];
        part.stepsEnd = newIndex[static_cast<size_t>(part.stepsEnd)];
    }
}

void LineCompilation::NoteResultsRead() {
    std::vector<bool> read(slots_.size(), false);
    auto noteOperand = [&](const Operand& operand) {
        if (!operand.isVariable && operand.slot >= 0) {
            read[static_cast<size_t>(operand.slot)] = true;
        }
    };
    for (const Step& step : steps_) {
        noteOperand(step.left);
        noteOperand(step.right);
    }
    for (const AndPart& part : andParts_) {
        noteOperand(part.result);
    }
    for (Step& step : steps_) {
        step.outRead = read[static_cast<size_t>(step.out)];
    }
}

void LineCompilation::NoteValueSlots() {
    for (const Step& step : steps_) {
        switch (step.kind) {
        case Kind::Constant:
        case Kind::Compare:
        case Kind::Or:
        case Kind::Marker:
        case Kind::AndChain:
        case Kind::Group:
        case Kind::Statement:
            break; // a value kept elsewhere, "true" or "false", a result item, or nothing
        default:
            valueSlots_.push_back(step.out);
            break;
        }
    }
}

} // namespace Larkwheel
