/*
 * Matches a call written as namespace, dot and function name against one registered built-in, and
 * creates a token that copies the prototype's namespace, name, return type and parameter types.
 * Once the namespace matches, a missing dot or a name that is not an identifier is a syntax error
 * rather than a non-match. A different function name in the same namespace returns null. On
 * success the cursor moves to the name entity, so the three entities form one token.
 */
#include "interpreter/tokens/FunctionToken.h"

#include "helpers/Exception.h"
#include "interpreter/Entity.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/ParseContext.h"
#include "interpreter/TextCase.h"
#include "interpreter/expressions/FunctionCall.h"
#include "interpreter/tokens/TokenMatching.h"

namespace Larkwheel {

Function::Function(const FunctionTemplate& function)
    : FunctionNameToken(nullptr, nullptr, function.GetNamespace(), function.GetName(),
                        function.GetReturnType(), function.GetParameterTypes()) {}

Function::Function(ParseContext* parser, Entity* entity, const Function& prototype)
    : FunctionNameToken(parser, entity, prototype.functionNamespace, prototype.functionName,
                        prototype.returnType, prototype.parameterTypes) {}

Token* Function::Match(ParseContext* parser, Entity*& cursor) {
    if (!TokenMatching::EqualsNoCase(cursor->View(), functionNamespace)) {
        return nullptr;
    }
    // From here on the namespace has matched, so whatever follows must be a dot: a namespace
    // followed by a parenthesis throws.
    Entity* dot = cursor->Next();
    if (dot == nullptr || dot->View() != u".") {
        throw Helper::Exception(u"Invalid use of namespace '" + functionNamespace +
                                u"', expecting '.' (dot).");
    }
    Entity* name = dot->Next();
    if (name == nullptr || !name->isIdentifier) {
        std::u16string found = name ? name->GetText() : std::u16string();
        throw Helper::Exception(u"Syntax error: Expecting a function name instead of '" + found + u"'.");
    }
    if (!TokenMatching::EqualsNoCase(name->View(), functionName)) {
        return nullptr;
    }
    // The token is bound to the namespace entity while the cursor ends on the name entity, which
    // makes the caller continue after the function name.
    Token* made = new Function(parser, cursor, *this);
    cursor = name;
    return made;
}

char16_t Function::FirstCharacter() const {
    // The letter is lowered because Match compares the namespace ignoring letter case; an empty
    // namespace yields the null character.
    return functionNamespace.empty() ? u'\0' : ToLowerAscii(functionNamespace[0]);
}

Token* Function::CreateExpression(Expression* context) {
    return BuildOnce<FunctionCall>(context, true);
}

std::u16string Function::GetHelpKeyword() const {
    FunctionTemplate* function = parser ? parser->FindFunction(functionNamespace, functionName) : nullptr;
    return function ? function->GetKey() : std::u16string();
}

} // namespace Larkwheel
