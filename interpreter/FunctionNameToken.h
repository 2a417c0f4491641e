#pragma once

#include "interpreter/Token.h"

#include <string>
#include <vector>

namespace Larkwheel {

// A token that names one registered built-in function: its namespace and name as registered, its
// return type and its parameter types. The call node built from the token reads these, and only
// these, so that it does not depend on the token kind that builds it.
class FunctionNameToken : public Token {
public:
    std::u16string functionNamespace;
    std::u16string functionName;
    std::u16string returnType;
    std::vector<std::u16string> parameterTypes;

protected:
    FunctionNameToken(ParseContext* parser, Entity* entity, std::u16string space, std::u16string name,
                      std::u16string type, std::vector<std::u16string> parameters)
        : Token(parser, entity), functionNamespace(std::move(space)), functionName(std::move(name)),
          returnType(std::move(type)), parameterTypes(std::move(parameters)) {}
};

} // namespace Larkwheel
