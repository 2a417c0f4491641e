#pragma once

#include "interpreter/VariableMap.h"
#include "interpreter/expressions/ConstructExpression.h"

namespace Larkwheel {

// While ( ... ) { ... }: resets and runs its block for as long as the condition is true.
class WhileExpression : public ConstructExpression {
public:
    WhileExpression(Token* token, Expression* context);
    Expression* Evaluate(Line& line) override;
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return TypeNames::Bool; }
    NodeKind GetKind() const override { return NodeKind::WhileExpression; }
};

// ForEach ($v In array) { ... }: runs its block once per element, with a copy of the element in
// the loop variable.
class ForEachExpression : public ConstructExpression {
public:
    ForEachExpression(Token* token, Expression* context);
    Expression* Evaluate(Line& line) override;
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return elementType; }
    NodeKind GetKind() const override { return NodeKind::ForEachExpression; }

    // The element type of the array iterated, set by the check pass.
    std::u16string elementType;

    // What the passes over the elements need: the array as its result item holds it (kept for
    // the passes), whether its elements can be shared with it, the elements and the variable.
    struct Passes {
        std::shared_ptr<Value> array;
        bool shareElements = false;
        std::vector<Value*> elements;
        std::u16string variable;
    };
    // Runs the group for the loop variable and the array; false when it gave no variable or no
    // array, and no pass runs.
    bool StartPasses(Passes& passes);
    // Stores element `index` as the loop variable for its pass.
    void StoreElement(const Passes& passes, size_t index);

private:
    struct Parts {
        Expression* variable = nullptr;
        Expression* in = nullptr;
        Expression* array = nullptr;
    };
    // The loop variable's, the "In"'s and the array's results inside the group's result.
    static Parts PartsOf(Expression* groupResult);

    // Stores the element as the loop variable: shared with `array` when that holds it, else a copy.
    void StoreLoopVariable(const std::shared_ptr<Value>& array, Value& element, const std::u16string& name);

    // Where the parser's map keeps the loop variable, found at its first element.
    VariableSlot loopVariable_;
};

} // namespace Larkwheel
