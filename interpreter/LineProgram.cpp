#include "interpreter/LineProgram.h"

#include "helpers/Exception.h"
#include "interpreter/BlockProgram.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/NumericText.h"
#include "interpreter/ParseContext.h"
#include "interpreter/PriorityCounts.h"
#include "interpreter/expressions/ArithmeticExpressions.h"
#include "interpreter/expressions/AssignmentExpression.h"
#include "interpreter/expressions/ComparisonExpressions.h"
#include "interpreter/expressions/ConstantExpression.h"
#include "interpreter/expressions/FunctionCall.h"
#include "interpreter/expressions/Results.h"
#include "interpreter/expressions/VariableExpression.h"
#include "interpreter/expressions/VerticalContainer.h"

#include <array>
#include <map>

namespace Larkwheel {

namespace {

using Kind = LineProgram::Kind;
using Entry = LineProgram::Entry;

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
        operand.variable = static_cast<VariableExpression*>(entry.item);
    } else {
        operand.item = entry.item;
    }
}

bool IsVariable(const Entry& entry) {
    return entry.item != nullptr && entry.item->Is(NodeKind::VariableExpression);
}

// The integer arithmetic of an arithmetic step.
int64_t Wrap(Kind kind, int64_t a, int64_t b) {
    switch (kind) {
    case Kind::Subtract:
        return NumericText::WrappingSubtract(a, b);
    case Kind::Multiply:
        return NumericText::WrappingMultiply(a, b);
    default:
        return NumericText::WrappingAdd(a, b);
    }
}

// -1, 0 or 1 as `a` is below, equal to or above `b`: a comparison's relation between two integers.
int Order(int64_t a, int64_t b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The shared "true" and "false", found once: a condition's result is most often one of them.
const std::shared_ptr<Value>* const kTrue = &SharedBoolValue(true);
const std::shared_ptr<Value>* const kFalse = &SharedBoolValue(false);

// The variable's current value, as its node's GetValue gives it, read through the variable's slot
// in the map without a call: a loop reads its variables on nearly every step.
inline Value* CurrentValue(VariableExpression& variable) {
    std::shared_ptr<Value>* stored = variable.parser->variables.Find(variable.text, variable.slot);
    return stored != nullptr && *stored ? stored->get() : variable.GetValue();
}

// The argument line of a call, run for the values it hands the function: once the line inside the
// parentheses is known, its results go to the function directly; a construct or block alone there
// runs and leaves no argument.
void RunCallArguments(FunctionCall& call, size_t count, ArgumentValues& arguments) {
    Expression* group = call.argumentContainer;
    LineSteps& groupLine = *StepsOf(group);
    Expression* inner = group->argumentContainer;
    if (inner != nullptr && groupLine.RunsOnlyGroup(group) &&
        StepsOf(inner)->RunForArguments(count, arguments)) {
        return;
    }
    Expression* groupResult = groupLine.Run();
    Expression* argument = groupResult != nullptr ? groupResult->argumentContainer : nullptr;
    for (; argument != nullptr && arguments.size() < count; argument = argument->next) {
        arguments.push_back(PassedValue(*argument));
    }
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
        return LineProgram::Compile(items, priorities);
    }
    std::unique_ptr<BlockSteps> CompileBlock(Expression* block) const override {
        return BlockProgram::Compile(static_cast<VerticalContainer&>(*block));
    }
};

} // namespace

const LineCompiler& LineProgram::Compiler() {
    static const StepListCompiler compiler;
    return compiler;
}

LineProgram::~LineProgram() {
    for (AccumulatedExpression* node : resultNodes_) {
        delete node;
    }
    for (AccumulatedExpression* node : groupNodes_) {
        delete node;
    }
}

std::unique_ptr<LineProgram> LineProgram::Compile(const LineItems& items, const int32_t* priorities) {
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
    program->CollectResults(program->Reduce(std::move(line), producers), producers);
    program->ReadConstantsInPlace();
    program->NoteResultsRead();
    program->NoteValueSlots();
    program->NoteOnlyGroup();
    program->NoteLoneComparison();
    program->NoteReadsOnly();
    return program;
}

void LineProgram::NoteReadsOnly() {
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

void LineProgram::NoteLoneComparison() {
    // Its operands must be read where they stand: variables, or constants read in place.
    auto readInPlace = [this](const Operand& operand) {
        return operand.slot < 0 || slots_[static_cast<size_t>(operand.slot)].source != nullptr;
    };
    loneComparison_ = steps_.size() == 1 && steps_[0].kind == Kind::Compare && resultSlots_.size() == 1 &&
                      resultSlots_[0] == steps_[0].out && readInPlace(steps_[0].left) &&
                      readInPlace(steps_[0].right);
}

void LineProgram::NoteOnlyGroup() {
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

std::vector<Entry> LineProgram::Reduce(std::vector<Entry> entries, std::vector<int32_t>& producers) {
    // The same choice as the reduction: the leftmost entry of the highest priority, until the
    // highest one is a result or an item that runs nothing.
    CompilingLine line(std::move(entries));
    while (!line.empty() && TakeChosen(line, line.Chosen(), producers)) {
    }
    return line.Entries();
}

bool LineProgram::TakeChosen(CompilingLine& line, int32_t at, std::vector<int32_t>& producers) {
    Expression* chosen = line.At(at).item;
    if (chosen == nullptr || !chosen->evaluable) {
        return false;
    }
    if (chosen->Is(NodeKind::HorizontalContainer) && chosen->argumentContainer == nullptr) {
        line.Replace(at, at, nullptr); // "()" runs nothing and leaves nothing
        return true;
    }
    Kind kind = Kind::Constant;
    const bool single = SingleItemKind(chosen, kind);
    // A block or keyword construct begins a statement of its own in the tree, so that one is only
    // ever alone on its line, where it runs itself (see Compile).
    if (!single && !OperatorKind(chosen, kind)) {
        return false;
    }
    auto out = static_cast<int32_t>(slots_.size());
    slots_.emplace_back();
    Step step{kind, chosen, {}, {}, out};
    int32_t first = at;
    int32_t last = at;
    if (kind == Kind::Group) {
        step.node = static_cast<int32_t>(groupNodes_.size());
        auto* node = new AccumulatedExpression();
        node->SetOriginKind(NodeKind::HorizontalContainer);
        node->value = SharedNoneValue();
        groupNodes_.push_back(node);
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

void LineProgram::ReduceAndParts(const std::vector<Entry>& line, size_t at, std::vector<int32_t>& producers) {
    // The "and" step comes before the steps of its parts, which it runs itself, each only while
    // the parts before it were true.
    const size_t andStep = steps_.size() - 1;
    steps_[andStep].partsBegin = static_cast<int32_t>(andParts_.size());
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
    steps_[andStep].partsEnd = static_cast<int32_t>(andParts_.size());
    steps_[andStep].skipTo = static_cast<int32_t>(steps_.size());
}

void LineProgram::CollectResults(const std::vector<Entry>& line, const std::vector<int32_t>& producers) {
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
        if (producer.kind == Kind::Group) {
            resultNodes_.push_back(nullptr); // the group's own result item
            continue;
        }
        // The result item belongs to the program: no run of the line makes or frees one.
        auto* node = new AccumulatedExpression();
        if (producer.kind == Kind::ReadVariable) {
            node->SetOriginKind(NodeKind::VariableExpression);
            node->text = producer.item->text;
        } else if (producer.kind == Kind::Marker || producer.kind == Kind::ReadProperty) {
            node->SetOriginKind(producer.item->GetKind());
        }
        resultNodes_.push_back(node);
    }
}

inline void LineProgram::ClearSlots() {
    // Values held past the run would keep variables' values shared; the rest of a slot is set
    // again by the step that writes it, and a slot no step writes a value into holds none.
    for (int32_t slot : valueSlots_) {
        std::shared_ptr<Value>& value = slots_[static_cast<size_t>(slot)].value;
        if (value) {
            value.reset();
        }
    }
}

// Lets go of the slots' values when a run ends, however it ends, and ends a run for effects.
class LineProgram::RunEnd {
public:
    explicit RunEnd(LineProgram& program, bool effectOnly = false) : program_(program) {
        program_.effectOnly_ = effectOnly;
    }
    ~RunEnd() {
        program_.effectOnly_ = false;
        program_.ClearSlots();
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    LineProgram& program_;
};

Expression* LineProgram::Run() {
    if (alone_ != nullptr) {
        alone_->Run(); // a block or construct leaves no result item
        return nullptr;
    }
    RunEnd end(*this);
    RunSteps(0, steps_.size());
    Expression* first = nullptr;
    Expression* last = nullptr;
    for (size_t i = 0; i < resultSlots_.size(); ++i) {
        Slot& slot = slots_[static_cast<size_t>(resultSlots_[i])];
        Expression* node = resultNodes_[i];
        if (node == nullptr) {
            node = slot.item;
        } else if (slot.source == nullptr) {
            // The slot is let go of at the end anyway: its value moves to the result item.
            SharedIn(slot);
            node->value = std::move(slot.value);
        } else {
            node->value = *slot.source;
        }
        node->mark = LineMark{static_cast<int32_t>(i), false};
        node->next = nullptr;
        if (last == nullptr) {
            first = node;
        } else {
            last->SetNext(node);
        }
        last = node;
    }
    return first;
}

void LineProgram::RunForEffect() {
    if (alone_ != nullptr) {
        alone_->Run();
        return;
    }
    RunEnd end(*this, true);
    RunSteps(0, steps_.size());
}

bool LineProgram::RunForTruth() {
    if (loneComparison_) {
        return Holds(steps_[0]); // nothing written, so nothing to let go of
    }
    return TruthOfRun();
}

// Kept out of RunForTruth, so that a lone comparison (a loop's condition, most often) does not pay
// for setting up a run's end.
[[gnu::noinline]] bool LineProgram::TruthOfRun() {
    if (alone_ != nullptr) {
        alone_->Run();
        return false;
    }
    RunEnd end(*this);
    RunSteps(0, steps_.size());
    if (resultSlots_.empty()) {
        return false;
    }
    Slot& first = slots_[static_cast<size_t>(resultSlots_[0])];
    if (first.source == kTrue || first.source == kFalse) {
        return first.source == kTrue;
    }
    return (first.item != nullptr ? *first.item->GetValue() : *SharedIn(first)).ToBool();
}

bool LineProgram::RunForArguments(size_t count, ArgumentValues& arguments) {
    if (alone_ != nullptr) {
        return false;
    }
    if (!resultReads_.empty()) {
        // Constants and variables only: each result is read where it stands, in the line's order
        // (reads have no effects, so their order among the steps makes no difference).
        for (size_t i = 0; i < resultReads_.size() && arguments.size() < count; ++i) {
            arguments.push_back(
                FunctionTemplate::PassedArgument(ReadResult(steps_[static_cast<size_t>(resultReads_[i])])));
        }
        return true;
    }
    RunEnd end(*this);
    RunSteps(0, steps_.size());
    for (size_t i = 0; i < resultSlots_.size() && arguments.size() < count; ++i) {
        Slot& slot = slots_[static_cast<size_t>(resultSlots_[i])];
        arguments.push_back(slot.item != nullptr ? PassedValue(*slot.item)
                                                 : FunctionTemplate::PassedArgument(SharedIn(slot)));
    }
    return true;
}

void LineProgram::ReadConstantsInPlace() {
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
    for (Step& step : steps_) {
        step.skipTo = newIndex[static_cast<size_t>(step.skipTo)];
    }
    for (AndPart& part : andParts_) {
        part.stepsBegin = newIndex[static_cast<size_t>(part.stepsBegin)];
        part.stepsEnd = newIndex[static_cast<size_t>(part.stepsEnd)];
    }
}

void LineProgram::NoteResultsRead() {
    std::vector<bool> read(slots_.size(), false);
    auto noteOperand = [&](const Operand& operand) {
        if (operand.variable == nullptr && operand.slot >= 0) {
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

void LineProgram::NoteValueSlots() {
    for (const Step& step : steps_) {
        switch (step.kind) {
        case Kind::Constant:
        case Kind::Compare:
        case Kind::Or:
        case Kind::Marker:
        case Kind::AndChain:
        case Kind::Group:
            break; // a value kept elsewhere, "true" or "false", or a result item
        default:
            valueSlots_.push_back(step.out);
            break;
        }
    }
}

const std::shared_ptr<Value>& LineProgram::SharedIn(Slot& slot) {
    if (slot.source != nullptr) {
        return *slot.source;
    }
    if (slot.isInteger) {
        slot.value = ShareValue(Value::CreateNumericFromInt64(slot.integer));
        slot.isInteger = false;
    }
    return slot.value;
}

const Value& LineProgram::ValueOf(const Operand& operand) {
    if (operand.variable != nullptr) {
        return *CurrentValue(*operand.variable);
    }
    if (operand.slot < 0) {
        return operand.item != nullptr ? *operand.item->GetValue() : *SharedNoneValue();
    }
    Slot& slot = slots_[static_cast<size_t>(operand.slot)];
    if (slot.item != nullptr) {
        return *slot.item->GetValue();
    }
    if (slot.source != nullptr) {
        return **slot.source;
    }
    return *SharedIn(slot);
}

std::shared_ptr<Value> LineProgram::ReadResult(const Step& step) {
    switch (step.kind) {
    case Kind::Constant:
        return static_cast<ConstantExpression*>(step.item)->RunValue();
    case Kind::ReadVariable:
        return static_cast<VariableExpression*>(step.item)->SharedCurrentValue();
    default:
        return SharedNoneValue();
    }
}

inline const Value& LineProgram::ValueOf(const Operand& operand, const Reading& reading) {
    return reading.value != nullptr ? *reading.value : ValueOf(operand);
}

inline LineProgram::Reading LineProgram::Read(const Operand& operand) const {
    Reading reading;
    if (operand.variable != nullptr) {
        reading.value = CurrentValue(*operand.variable);
    } else if (operand.slot < 0) {
        reading.value = operand.item != nullptr ? operand.item->GetValue() : SharedNoneValue().get();
    } else {
        const Slot& slot = slots_[static_cast<size_t>(operand.slot)];
        if (slot.isInteger) {
            reading.integer = slot.integer;
            reading.isInteger = true;
            return reading;
        }
        if (slot.item != nullptr) {
            reading.value = slot.item->GetValue();
        } else {
            reading.value = slot.source != nullptr ? slot.source->get() : slot.value.get();
        }
    }
    // Only numbers carry a reading.
    if (std::optional<int64_t> integer = reading.value->IntegerReading()) {
        reading.integer = *integer;
        reading.isInteger = true;
    }
    return reading;
}

inline bool LineProgram::IntegerIn(const Operand& operand, int64_t& integer) const {
    if (operand.slot >= 0) {
        const Slot& slot = slots_[static_cast<size_t>(operand.slot)];
        integer = slot.integer;
        return slot.isInteger;
    }
    if (operand.variable == nullptr) {
        return false;
    }
    const Value* value = CurrentValue(*operand.variable);
    if (std::optional<int64_t> reading = value->IntegerReading()) {
        integer = *reading;
        return true;
    }
    return false;
}

void LineProgram::RunSteps(size_t begin, size_t end) {
    for (size_t i = begin; i < end;) {
        const Step& step = steps_[i];
        switch (step.kind) {
        case Kind::AndChain:
            RunAndChain(step);
            i = static_cast<size_t>(step.skipTo);
            continue;
        case Kind::Add:
        case Kind::Subtract:
        case Kind::Multiply:
        case Kind::AppendOrAdd: {
            // Two integers on the integer path, the loops' most common step, without a value; any
            // other operands go the whole way (which takes integers the same way).
            int64_t left = 0;
            int64_t right = 0;
            if (IntegerIn(step.left, left) && IntegerIn(step.right, right)) {
                Slot& out = slots_[static_cast<size_t>(step.out)];
                out.item = nullptr;
                out.source = nullptr;
                out.integer = Wrap(step.kind, left, right);
                out.isInteger = true;
                break;
            }
            RunStep(step);
            break;
        }
        case Kind::Assign:
            if (!AssignIntegerInPlace(step)) {
                RunStep(step);
            }
            break;
        default:
            RunStep(step);
            break;
        }
        ++i;
    }
}

void LineProgram::RunAndChain(const Step& step) {
    Slot& out = slots_[static_cast<size_t>(step.out)];
    out.isInteger = false;
    out.item = nullptr;
    bool result = true;
    for (int32_t i = step.partsBegin; i < step.partsEnd && result; ++i) {
        const AndPart& part = andParts_[static_cast<size_t>(i)];
        RunSteps(static_cast<size_t>(part.stepsBegin), static_cast<size_t>(part.stepsEnd));
        if (part.failure != nullptr) {
            throw Helper::Exception(part.failure);
        }
        const Value& value = ValueOf(part.result);
        result = value.Kind() == ValueKind::Bool && value.ToBool();
    }
    out.source = result ? kTrue : kFalse;
}

void LineProgram::RunStep(const Step& step) {
    Slot& out = slots_[static_cast<size_t>(step.out)];
    out.isInteger = false;
    out.item = nullptr;
    out.source = nullptr;
    switch (step.kind) {
    case Kind::Group: {
        // The line inside the parentheses runs, and the group's result item stands for its first
        // result (a construct or block alone there leaves none).
        Expression* first = StepsOf(step.item->argumentContainer)->Run();
        AccumulatedExpression* node = groupNodes_[static_cast<size_t>(step.node)];
        node->argumentContainer = first;
        if (first != nullptr) {
            first->owner = node;
        }
        out.item = node;
        break;
    }
    case Kind::Call: {
        // As the call's result item would give it: a "none" value when the function set none.
        std::shared_ptr<Value> result = static_cast<FunctionCall*>(step.item)->Call(&RunCallArguments);
        out.value = result ? std::move(result) : ShareValue(Value::CreateNone());
        break;
    }
    case Kind::Constant:
        out.source = &static_cast<ConstantExpression*>(step.item)->RunValue();
        break;
    case Kind::ReadVariable:
        out.value = static_cast<VariableExpression*>(step.item)->SharedCurrentValue();
        break;
    case Kind::ReadProperty:
        // A copy of the property, or "none" when the object has no such property.
        out.value.reset(Value::Clone(step.item->GetValue()));
        break;
    case Kind::Marker:
        out.source = &SharedNoneValue();
        break;
    case Kind::Compare:
        RunComparison(step);
        break;
    case Kind::Or:
        out.source = EitherHolds(step) ? kTrue : kFalse;
        break;
    case Kind::Assign:
        RunAssignment(step);
        break;
    default:
        RunArithmetic(step);
        break;
    }
}

void LineProgram::RunArithmetic(const Step& step) {
    Slot& out = slots_[static_cast<size_t>(step.out)];
    const Reading left = Read(step.left);
    const Reading right = Read(step.right);
    // Two numbers on the integer path give a 64-bit integer (two numbers never extend a text); a
    // quotient is always a double.
    if (step.kind != Kind::Divide && left.isInteger && right.isInteger) {
        out.integer = Wrap(step.kind, left.integer, right.integer);
        out.isInteger = true;
        return;
    }
    const Value& rightValue = ValueOf(step.right, right);
    if (step.kind == Kind::Add && step.left.slot >= 0) {
        // The left operand is an earlier step's result, which this step uses up: when nothing else
        // holds it, its text is extended in place, as the reduction extends a used-up result.
        Slot& used = slots_[static_cast<size_t>(step.left.slot)];
        if (used.source == nullptr && used.item == nullptr && !used.isInteger &&
            used.value.use_count() == 1) {
            if (Value* extended = AdditionExpression::ExtendUsedUp(*used.value, rightValue)) {
                out.value.reset(extended);
                return;
            }
        }
    }
    if (step.kind == Kind::AppendOrAdd) {
        if (Value* appended = AdditionExpression::AppendToUnshared(step.left.variable, rightValue)) {
            out.value.reset(appended);
            return;
        }
    }
    const Value& leftValue = ValueOf(step.left, left);
    out.value.reset(static_cast<ArithmeticExpression*>(step.item)->Compute(leftValue, rightValue));
}

bool LineProgram::Holds(const Step& step) {
    const auto* comparison = static_cast<ComparisonExpression*>(step.item);
    const Reading left = Read(step.left);
    // A loop's bound is most often an integer: the right operand's integer is read without a
    // reading when the left one has one.
    int64_t rightInteger = 0;
    if (left.isInteger && IntegerIn(step.right, rightInteger)) {
        return comparison->Holds(Order(left.integer, rightInteger));
    }
    const Reading right = Read(step.right);
    if (left.isInteger && right.isInteger) {
        return comparison->Holds(Order(left.integer, right.integer));
    }
    const Value& leftValue = ValueOf(step.left, left);
    return comparison->Compare(leftValue, ValueOf(step.right, right));
}

bool LineProgram::EitherHolds(const Step& step) {
    const Value& left = ValueOf(step.left);
    const Value& right = ValueOf(step.right);
    if (left.Kind() != ValueKind::Bool || right.Kind() != ValueKind::Bool) {
        return true;
    }
    return left.ToBool() || right.ToBool();
}

void LineProgram::RunComparison(const Step& step) {
    slots_[static_cast<size_t>(step.out)].source = Holds(step) ? kTrue : kFalse;
}

void LineProgram::RunAssignment(const Step& step) {
    VariableExpression* target = step.left.variable;
    Slot& out = slots_[static_cast<size_t>(step.out)];
    std::shared_ptr<Value> assigned;
    auto* assignment = static_cast<AssignmentExpression*>(step.item);
    if (step.right.variable != nullptr) {
        assigned = assignment->AssignedValue(step.right.variable);
    } else if (step.right.slot < 0) {
        assigned = assignment->AssignedValue(step.right.item); // read in place, or missing
    } else {
        // A step's own result is handed over to be shared, as a result item's is (an integer
        // that the variable's own number could take went there before: AssignIntegerInPlace).
        Slot& right = slots_[static_cast<size_t>(step.right.slot)];
        assigned = right.item != nullptr ? assignment->AssignedValue(right.item) : SharedIn(right);
    }
    if (target != nullptr) {
        target->parser->variables.Set(assigned, target->text, target->slot);
    } else {
        assignment->StoreIn(step.left.item, assigned); // a property, or nothing to store in
    }
    out.value = std::move(assigned);
}

inline bool LineProgram::AssignIntegerInPlace(const Step& step) {
    VariableExpression* target = step.left.variable;
    if (target == nullptr || step.right.variable != nullptr || step.right.slot < 0) {
        return false;
    }
    const Slot& right = slots_[static_cast<size_t>(step.right.slot)];
    // A constant's slot gives its own value, which keeps the constant's text ("007").
    if (!right.isInteger || right.source != nullptr) {
        return false;
    }
    const std::shared_ptr<Value>* stored = StoreIntegerInPlace(target, right.integer);
    if (stored == nullptr) {
        return false;
    }
    Slot& out = slots_[static_cast<size_t>(step.out)];
    out.isInteger = false;
    out.item = nullptr;
    out.source = nullptr;
    if (!effectOnly_ || step.outRead) {
        out.value = *stored; // shared: another count on the value, kept only when read
    }
    return true;
}

inline const std::shared_ptr<Value>* LineProgram::StoreIntegerInPlace(VariableExpression* target,
                                                                      int64_t integer) {
    std::shared_ptr<Value>* stored = target->parser->variables.Find(target->text, target->slot);
    if (stored == nullptr || stored->use_count() != 1) {
        return nullptr;
    }
    Value& old = **stored;
    if (old.Kind() != ValueKind::Numeric || !old.IsPlainScalar()) {
        return nullptr;
    }
    // The same text and reading as a new number made from the integer.
    old.SetInteger(integer);
    return stored;
}

} // namespace Larkwheel
