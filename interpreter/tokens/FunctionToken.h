#pragma once

#include "interpreter/FunctionNameToken.h"

namespace Larkwheel {

class FunctionTemplate;

// Namespace "." name of one registered built-in function, spelled as registered whatever the
// letter case the script uses. One prototype per registered function.
class Function : public FunctionNameToken {
public:
    // A prototype describing `function`.
    explicit Function(const FunctionTemplate& function);
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    // The namespace's first letter: the namespace is matched in any letter case.
    char16_t FirstCharacter() const override;
    std::u16string GetTypeName() const override { return u"function"; }
    const char16_t* Description() const override { return u"Namespace.Function"; }
    Token* CreateExpression(Expression* context) override;
    // The function's help-topic key, or "" when the function is not registered.
    std::u16string GetHelpKeyword() const override;

private:
    Function(ParseContext* parser, Entity* entity, const Function& prototype);
};

} // namespace Larkwheel
