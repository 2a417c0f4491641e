/*
 * Builds and checks the While and ForEach constructs. Each constructor takes in a group in
 * parentheses and then a block in braces, and building goes on after the block. Check checks the
 * group first, then the block, and consumes the construct, so it leaves no result item in its
 * line. ForEach's check reads the loop variable, the In and the array out of the group's result,
 * and gives the variable a typed value before the block is checked.
 */
#include "interpreter/expressions/LoopExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/ParseContext.h"

namespace Larkwheel {

WhileExpression::WhileExpression(Token* token, Expression* context) : ConstructExpression(token, u"While") {
    Token* afterGroup = TakeInCondition(true, u"While keyword is missing the condition expression.");
    SetNextToken(
        TakeInBlock(afterGroup, ArgumentContainer(), u"WhileExpression keyword is missing the {} block."));
    LinkExpression(this, context);
}

Expression* WhileExpression::Check(Line& line) {
    CheckBlock(ArgumentContainer());
    CheckCondition(u"While");
    // The condition group is already checked here, and any result to the left of the construct
    // means the While is not the first item of its statement.
    if (LeftOperand(line, this) != nullptr) {
        throw Helper::Exception(u"While keyword must be a first expression in the line.");
    }
    RequireBoolCondition(u"While");
    CheckBlock(Body());
    Consume(this);
    return nullptr;
}

ForEachExpression::ForEachExpression(Token* token, Expression* context)
    : ConstructExpression(token, u"ForEach") {
    Token* afterGroup = TakeInCondition(false, u"Missing () after the ForEach keyword.");
    SetNextToken(TakeInBlock(afterGroup, this, u"ForEach keyword is missing the {} block."));
    LinkExpression(this, context);
}

ForEachExpression::Parts ForEachExpression::PartsOf(Expression* groupResult) {
    Parts parts;
    parts.variable = FirstInnerResult(groupResult);
    // Each part is the result after the one before it, so one missing part leaves every later part
    // null. For example, "($f In $list)" yields three results in order: the variable's, the In's
    // "none" and the array's.
    parts.in = parts.variable ? parts.variable->next : nullptr;
    parts.array = parts.in ? parts.in->next : nullptr;
    return parts;
}

Expression* ForEachExpression::Check(Line&) {
    CheckBlock(ArgumentContainer());
    Parts parts = PartsOf(ArgumentContainer()->GetCheckResult());
    if (parts.variable == nullptr || parts.variable->GetOriginKind() != NodeKind::VariableExpression) {
        throw Helper::Exception(u"ForEach keyword is missing the variable expression.");
    }
    if (parts.in == nullptr || parts.in->GetOriginKind() != NodeKind::InExpression) {
        throw Helper::Exception(u"ForEach keyword is missing the In expression.");
    }
    const std::u16string arrayType = parts.array ? parts.array->GetValue()->Type() : std::u16string();
    // The prefix may stand anywhere in the type, and the text after it is the element type. A
    // missing array gives an empty type, which fails the same test.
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
    CheckBlock(Body());
    Consume(this);
    return nullptr;
}

} // namespace Larkwheel
