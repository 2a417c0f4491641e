#include "interpreter/LineProgram.h"

#include "helpers/Exception.h"
#include "interpreter/BlockProgram.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/NumericText.h"
#include "interpreter/ParseContext.h"
#include "interpreter/expressions/ArithmeticExpressions.h"
#include "interpreter/expressions/AssignmentExpression.h"
#include "interpreter/expressions/ComparisonExpressions.h"
#include "interpreter/expressions/ConstantExpression.h"
#include "interpreter/expressions/FunctionCall.h"
#include "interpreter/expressions/Results.h"
#include "interpreter/expressions/VariableExpression.h"

namespace Larkwheel {

namespace {

using Kind = LineProgram::Kind;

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
    Expression* group = call.ArgumentContainer();
    LineSteps& groupLine = *StepsOf(group);
    Expression* inner = group->ArgumentContainer();
    if (inner != nullptr && groupLine.RunsOnlyGroup(group) &&
        StepsOf(inner)->RunForArguments(count, arguments)) {
        return;
    }
    Expression* groupResult = groupLine.Run();
    Expression* argument = groupResult != nullptr ? groupResult->ArgumentContainer() : nullptr;
    for (; argument != nullptr && arguments.size() < count; argument = argument->next) {
        arguments.push_back(PassedValue(*argument));
    }
}

} // namespace

LineProgram::~LineProgram() {
    if (!rare_) {
        return;
    }
    for (AccumulatedExpression* node : rare_->resultNodes) {
        delete node;
    }
    for (AccumulatedExpression* node : rare_->groupNodes) {
        delete node;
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
    explicit RunEnd(LineProgram& program, bool effectOnly = false, bool withoutBranch = false)
        : program_(program) {
        program_.effectOnly_ = effectOnly;
        program_.withoutBranch_ = withoutBranch;
    }
    ~RunEnd() {
        program_.effectOnly_ = false;
        program_.withoutBranch_ = false;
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
    if (!resultSlots_.empty() && (!rare_ || rare_->resultNodes.size() != resultSlots_.size())) {
        MakeResultNodes();
    }
    RunEnd end(*this);
    RunSteps(0, steps_.size());
    Expression* first = nullptr;
    Expression* last = nullptr;
    for (size_t i = 0; i < resultSlots_.size(); ++i) {
        Slot& slot = slots_[static_cast<size_t>(resultSlots_[i])];
        Expression* node = rare_->resultNodes[i];
        if (node == nullptr) {
            node = slot.item;
        } else if (slot.source == nullptr) {
            // The slot is let go of at the end anyway: its value moves to the result item.
            SharedIn(slot);
            node->SetHeldValue(std::move(slot.value));
        } else {
            node->SetHeldValue(*slot.source);
        }
        node->Mark(static_cast<int32_t>(i));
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

void LineProgram::MakeResultNodes() {
    std::vector<AccumulatedExpression*>& resultNodes = RareParts().resultNodes;
    for (int32_t slot : resultSlots_) {
        const Step* producer = nullptr;
        for (const Step& step : steps_) {
            if (step.out == slot) {
                producer = &step;
                break;
            }
        }
        if (producer == nullptr || producer->kind == Kind::Group) {
            resultNodes.push_back(nullptr); // the group's own result item (every result has a step)
            continue;
        }
        // The result item belongs to the program: no run of the line makes or frees one.
        auto* node = new AccumulatedExpression();
        if (producer->kind == Kind::ReadVariable) {
            node->SetOriginKind(NodeKind::VariableExpression);
            node->text = producer->item->text;
        } else if (producer->kind == Kind::Marker || producer->kind == Kind::ReadProperty) {
            node->SetOriginKind(producer->item->GetKind());
        }
        resultNodes.push_back(node);
    }
}

void LineProgram::RunForEffect() {
    if (alone_ != nullptr) {
        alone_->Run();
        return;
    }
    RunEnd end(*this, true);
    RunSteps(0, steps_.size());
}

void LineProgram::RunForEffectWithoutBranch() {
    if (alone_ != nullptr) {
        return; // the branch is all the line holds
    }
    RunEnd end(*this, true, true);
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
    if (rare_ && !rare_->resultReads.empty()) {
        const std::vector<int32_t>& resultReads = rare_->resultReads;
        // Constants and variables only: each result is read where it stands, in the line's order
        // (reads have no effects, so their order among the steps makes no difference).
        for (size_t i = 0; i < resultReads.size() && arguments.size() < count; ++i) {
            arguments.push_back(
                FunctionTemplate::PassedArgument(ReadResult(steps_[static_cast<size_t>(resultReads[i])])));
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
    if (operand.isVariable) {
        return *CurrentValue(*operand.Variable());
    }
    if (operand.slot < 0) {
        return operand.node != nullptr ? *operand.node->GetValue() : *SharedNoneValue();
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
    if (operand.isVariable) {
        reading.value = CurrentValue(*operand.Variable());
    } else if (operand.slot < 0) {
        reading.value = operand.node != nullptr ? operand.node->GetValue() : SharedNoneValue().get();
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
    if (!operand.isVariable) {
        return false;
    }
    const Value* value = CurrentValue(*operand.Variable());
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
            i = static_cast<size_t>(rare_->andChains[static_cast<size_t>(step.detail)].skipTo);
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
    const AndChain& chain = rare_->andChains[static_cast<size_t>(step.detail)];
    for (int32_t i = chain.partsBegin; i < chain.partsEnd && result; ++i) {
        const AndPart& part = rare_->andParts[static_cast<size_t>(i)];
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
        Expression* first = StepsOf(step.item->ArgumentContainer())->Run();
        AccumulatedExpression* node = rare_->groupNodes[static_cast<size_t>(step.detail)];
        node->SetArgumentContainer(first);
        out.item = node;
        break;
    }
    case Kind::Statement:
        // The construct or block runs as its own list of block steps and leaves no result. A
        // line holds at most one, its first item (the check refuses a construct anywhere else).
        if (!withoutBranch_) {
            rare_->statements[static_cast<size_t>(step.detail)]->Run();
        }
        break;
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
        if (Value* appended = AdditionExpression::AppendToUnshared(step.left.Variable(), rightValue)) {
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
    VariableExpression* target = step.left.Variable();
    Slot& out = slots_[static_cast<size_t>(step.out)];
    std::shared_ptr<Value> assigned;
    auto* assignment = static_cast<AssignmentExpression*>(step.item);
    if (step.right.isVariable) {
        assigned = assignment->AssignedValue(step.right.Variable());
    } else if (step.right.slot < 0) {
        assigned = assignment->AssignedValue(step.right.Item()); // read in place, or missing
    } else {
        // A step's own result is handed over to be shared, as a result item's is (an integer
        // that the variable's own number could take went there before: AssignIntegerInPlace).
        Slot& right = slots_[static_cast<size_t>(step.right.slot)];
        assigned = right.item != nullptr ? assignment->AssignedValue(right.item) : SharedIn(right);
    }
    if (target != nullptr) {
        target->parser->variables.Set(assigned, target->text, target->slot);
    } else {
        assignment->StoreIn(step.left.Item(), assigned); // a property, or nothing to store in
    }
    out.value = std::move(assigned);
}

inline bool LineProgram::AssignIntegerInPlace(const Step& step) {
    VariableExpression* target = step.left.Variable();
    if (target == nullptr || step.right.isVariable || step.right.slot < 0) {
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
