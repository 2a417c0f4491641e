#include "interpreter/expressions/LoopExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/ParseContext.h"

namespace Larkwheel {

WhileExpression::WhileExpression(Token* token, Expression* context) : ConstructExpression(token, u"While") {
    Token* afterGroup = TakeInCondition(true, u"While keyword is missing the condition expression.");
    nextToken =
        TakeInBlock(afterGroup, argumentContainer, u"WhileExpression keyword is missing the {} block.");
    LinkExpression(this, context);
}

Expression* WhileExpression::Check(Line& line) {
    CheckBlock(argumentContainer);
    CheckCondition(u"While");
    if (LeftOperand(line, this) != nullptr) {
        throw Helper::Exception(u"While keyword must be a first expression in the line.");
    }
    RequireBoolCondition(u"While");
    CheckBlock(body);
    Consume(this);
    return nullptr;
}

namespace {

// Whether `item` follows `lineItem` in its line, where a reset of `lineItem` reaches it.
bool FollowsInLine(const Expression* lineItem, const Expression* item) {
    for (const Expression* next = lineItem->next; next != nullptr; next = next->next) {
        if (next == item) {
            return true;
        }
    }
    return false;
}

// Stands for an array that no result item holds.
const std::shared_ptr<Value> kNoArray;

} // namespace

Expression* WhileExpression::Evaluate(Line&) {
    // The block follows the condition's group in the group's line, so the condition's reset after
    // a pass resets the block as well and the block needs its own reset only before the first pass.
    const bool conditionResetsBlock = FollowsInLine(argumentContainer, body);
    bool blockReset = false;
    while (ConditionHolds()) {
        if (!blockReset) {
            body->Reset();
        }
        RunBody();
        argumentContainer->Reset();
        blockReset = conditionResetsBlock;
    }
    Consume(this);
    return nullptr;
}

ForEachExpression::ForEachExpression(Token* token, Expression* context)
    : ConstructExpression(token, u"ForEach") {
    Token* afterGroup = TakeInCondition(false, u"Missing () after the ForEach keyword.");
    nextToken = TakeInBlock(afterGroup, this, u"ForEach keyword is missing the {} block.");
    LinkExpression(this, context);
}

ForEachExpression::Parts ForEachExpression::PartsOf(Expression* groupResult) {
    Parts parts;
    parts.variable = FirstInnerResult(groupResult);
    parts.in = parts.variable ? parts.variable->next : nullptr;
    parts.array = parts.in ? parts.in->next : nullptr;
    return parts;
}

Expression* ForEachExpression::Check(Line&) {
    CheckBlock(argumentContainer);
    Parts parts = PartsOf(argumentContainer->GetCheckResult());
    if (parts.variable == nullptr || parts.variable->GetOriginKind() != NodeKind::VariableExpression) {
        throw Helper::Exception(u"ForEach keyword is missing the variable expression.");
    }
    if (parts.in == nullptr || parts.in->GetOriginKind() != NodeKind::InExpression) {
        throw Helper::Exception(u"ForEach keyword is missing the In expression.");
    }
    const std::u16string arrayType = parts.array ? parts.array->GetValue()->Type() : std::u16string();
    size_t prefix = arrayType.find(TypeNames::ArrayPrefix);
    if (prefix == std::u16string::npos) {
        throw Helper::Exception(u"ForEach keyword is missing the Array expression.");
    }
    elementType = arrayType.substr(prefix + TypeNames::ArrayPrefix.size());
    // The block is checked with the loop variable typed as an element, for the two element types
    // that the library produces.
    if (elementType == TypeNames::String) {
        parser->variables.Set(Value::CreateString(u""), parts.variable->text, u"");
    } else if (elementType == TypeNames::HandlePrefix + u"Xml:XmlNode") {
        parser->variables.Set(Value::CreateHandle(u"Xml", u"XmlNode", nullptr), parts.variable->text, u"");
    }
    CheckBlock(body);
    Consume(this);
    return nullptr;
}

void ForEachExpression::StoreLoopVariable(const std::shared_ptr<Value>& array, Value& element,
                                          const std::u16string& name) {
    // A plain element is shared with the array, which it keeps alive: nothing changes a value in
    // place while another holds it, and an array's elements never change.
    if (array && element.IsPlainScalar()) {
        parser->variables.Set(std::shared_ptr<Value>(array, &element), name, loopVariable_);
        return;
    }
    // The last element's copy is written over when nothing else holds it and both are plain
    // scalars: the same as a new copy, without making one per element.
    std::shared_ptr<Value>* stored = parser->variables.Find(name, loopVariable_);
    if (stored != nullptr && stored->use_count() == 1 && (*stored)->IsPlainScalar() &&
        element.IsPlainScalar()) {
        (*stored)->CopyPlainScalar(element);
        return;
    }
    parser->variables.Set(ShareValue(Value::Clone(&element)), name, loopVariable_);
}

bool ForEachExpression::StartPasses(Passes& passes) {
    ExecuteBlock(argumentContainer);
    Parts parts = PartsOf(argumentContainer->runResult);
    if (parts.variable == nullptr || parts.array == nullptr) {
        return false;
    }
    Value* array = parts.array->GetValue();
    // The array as its result item holds it, when it does, so that elements can be shared.
    passes.shareElements = parts.array->value.get() == array;
    passes.array = passes.shareElements ? parts.array->value : nullptr;
    passes.elements = array->GetElements();
    passes.variable = parts.variable->text;
    return true;
}

void ForEachExpression::StoreElement(const Passes& passes, size_t index) {
    StoreLoopVariable(passes.shareElements ? passes.array : kNoArray, *passes.elements[index],
                      passes.variable);
}

Expression* ForEachExpression::Evaluate(Line&) {
    Passes passes;
    if (StartPasses(passes)) {
        for (size_t index = 0; index < passes.elements.size(); ++index) {
            body->Reset();
            StoreElement(passes, index);
            RunBody();
        }
    }
    Consume(this);
    return nullptr;
}

} // namespace Larkwheel
