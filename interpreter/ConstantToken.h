#pragma once

#include "interpreter/Token.h"

#include <string>

namespace Larkwheel {

// A token of a constant: a string, a number or a boolean. The constant node built from it asks it
// for the type of its value, so that the node does not depend on the token kinds that build it.
class ConstantToken : public Token {
public:
    using Token::Token;
    // "string", "numeric" or "bool".
    virtual const std::u16string& ValueType() const = 0;
};

} // namespace Larkwheel
