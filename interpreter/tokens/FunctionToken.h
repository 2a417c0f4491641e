#pragma once

#include "interpreter/Token.h"

#include <vector>

namespace Larkwheel {

class FunctionTemplate;

// Namespace "." name of one registered built-in function, spelled as registered whatever the
// letter case the script uses. One prototype per registered function.
class Function : public Token {
public:
    // A prototype describing `function`.
    explicit Function(const FunctionTemplate& function);
    Token* Match(Parser* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"function"; }
    const char16_t* Description() const override { return u"Namespace.Function"; }
    Token* CreateExpression(Expression* context) override;
    // The function's help-topic key, or "" when the function is not registered.
    std::u16string GetHelpKeyword() const override;

    std::u16string functionNamespace;
    std::u16string functionName;
    std::u16string returnType;
    std::vector<std::u16string> parameterTypes;

private:
    Function(Parser* parser, Entity* entity, const Function& prototype);
};

} // namespace Larkwheel
