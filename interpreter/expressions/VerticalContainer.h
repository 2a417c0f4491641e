#pragma once

#include "interpreter/Expression.h"

#include <vector>

namespace Larkwheel {

// A block in braces: a sequence of statements. The whole script is one, and so is the body of
// every keyword construct.
class VerticalContainer : public Expression {
public:
    // Takes in every token up to the "}" that closes the block.
    VerticalContainer(Token* token, Expression* predecessor);

    ~VerticalContainer() override;

    Expression* Check(Line& line) override;
    std::u16string GetDataType() override;
    NodeKind GetKind() const override { return NodeKind::VerticalContainer; }
    bool TakesItemsIn() const override { return building; }
    bool IsConstructBody() const override { return constructBody; }

    // The first expression of each statement, in source order; not owned.
    std::vector<Expression*> statements;
    // True while the constructor takes in the block's tokens.
    bool building = false;
    // Set by the keyword construct that takes the block in as its body.
    bool constructBody = false;
};

} // namespace Larkwheel
