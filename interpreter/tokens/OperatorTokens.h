/*
 * Defines every operator token through one template parameterized by its class, its expression
 * node and how it is written, with a macro that gives each class its text, type name and
 * description. Match switches on the written form. Operators that share a symbol, such as = for
 * assignment and == for equality, or > and >=, are told apart by the entity that follows. Word
 * operators are matched like keywords, in any letter case. Every operator builds its node through
 * BuildOnce with false.
 */
#pragma once

#include "interpreter/Token.h"
#include "interpreter/expressions/ArithmeticExpressions.h"
#include "interpreter/expressions/AssignmentExpression.h"
#include "interpreter/expressions/ComparisonExpressions.h"
#include "interpreter/expressions/LogicalExpressions.h"
#include "interpreter/tokens/TokenMatching.h"

namespace Larkwheel {

// How an operator is written.
enum class OperatorForm {
    Symbol,            // exactly the text
    SymbolNotBeforeEq, // the text, followed by an entity that is not "="
    SymbolBeforeEq,    // the text followed by "=": both entities make the token
    Word,              // the word in any letter case
};

// An operator token: it builds its operator node in the line and the tree goes on with the token
// after it.
template <typename Self, typename Node, OperatorForm Form>
class OperatorToken : public Token {
public:
    Token* Match(ParseContext* parser, Entity*& cursor) override {
        using namespace TokenMatching;
        // Form is a template argument, so each operator class only ever takes one branch; the
        // return after the switch covers the end of the function.
        switch (Form) {
        case OperatorForm::Symbol:
            return Is(cursor, Self::kText) ? new Self(parser, cursor) : nullptr;
        case OperatorForm::SymbolNotBeforeEq:
            // The next entity must exist: an = or > that is the last entity matches neither this
            // form nor the SymbolBeforeEq form, which needs an = after it.
            if (Is(cursor, Self::kText) && cursor->Next() != nullptr && !Is(cursor->Next(), u"=")) {
                return new Self(parser, cursor);
            }
            return nullptr;
        case OperatorForm::SymbolBeforeEq:
            // Is returns false for a null entity, so a missing next entity needs no separate check
            // here.
            if (Is(cursor, Self::kText) && Is(cursor->Next(), u"=")) {
                Token* made = new Self(parser, cursor);
                // Moving the cursor onto the = consumes both entities: for >= the token is bound
                // to > and the cursor ends on =.
                cursor = cursor->Next();
                return made;
            }
            return nullptr;
        case OperatorForm::Word:
            return IsWordNoCase(cursor, Self::kText) ? new Self(parser, cursor) : nullptr;
        }
        return nullptr;
    }
    // Symbols are no letters, and words are written in lower case.
    char16_t FirstCharacter() const override { return Self::kText[0]; }
    std::u16string GetTypeName() const override { return Self::kTypeName; }
    Token* CreateExpression(Expression* context) override { return BuildOnce<Node>(context, false); }

protected:
    OperatorToken(ParseContext* parser, Entity* entity) : Token(parser, entity) {}
    const char16_t* Description() const override { return Self::kDescription; }
};

// Expands to a class that passes itself as Self, so the template reads the three static texts from
// the very class it instantiates; the semicolon comes from each use of the macro.
#define LARKWHEEL_OPERATOR_TOKEN(Name, NodeClass, Form, Text, TypeName, Description)                         \
    class Name : public OperatorToken<Name, NodeClass, Form> {                                               \
    public:                                                                                                  \
        static constexpr const char16_t* kText = Text;                                                       \
        static constexpr const char16_t* kTypeName = TypeName;                                               \
        static constexpr const char16_t* kDescription = Description;                                         \
        explicit Name(ParseContext* parser = nullptr, Entity* entity = nullptr)                              \
            : OperatorToken(parser, entity) {}                                                               \
    }

LARKWHEEL_OPERATOR_TOKEN(Assignment, AssignmentExpression, OperatorForm::SymbolNotBeforeEq, u"=",
                         u"assignment", u"Assignment operator");
LARKWHEEL_OPERATOR_TOKEN(Addition, AdditionExpression, OperatorForm::Symbol, u"+", u"addition",
                         u"Addition operator");
LARKWHEEL_OPERATOR_TOKEN(Subtraction, SubtractionExpression, OperatorForm::Symbol, u"-", u"subtraction",
                         u"Subtraction operator");
LARKWHEEL_OPERATOR_TOKEN(Multiplication, MultiplicationExpression, OperatorForm::Symbol, u"*",
                         u"multiplication", u"Multiplication operator");
LARKWHEEL_OPERATOR_TOKEN(Division, DivisionExpression, OperatorForm::Symbol, u"/", u"division",
                         u"Division operator");
// Equality uses the single = text with SymbolBeforeEq, so == arrives as two entities, and
// Assignment refuses the first = because another = follows it.
LARKWHEEL_OPERATOR_TOKEN(Equal, EqualsExpression, OperatorForm::SymbolBeforeEq, u"=", u"equal",
                         u"Equal operator");
// Inequality is the word not, so NOT and Not match as well.
LARKWHEEL_OPERATOR_TOKEN(NotEqual, NotEqualsExpression, OperatorForm::Word, u"not", u"notequal",
                         u"NotEqual operator");
LARKWHEEL_OPERATOR_TOKEN(GreaterThan, GreaterThanExpression, OperatorForm::SymbolNotBeforeEq, u">",
                         u"greaterthan", u"GreaterThan operator");
// This shares > with GreaterThan; the two forms exclude each other on the next entity, so >= never
// also yields GreaterThan.
LARKWHEEL_OPERATOR_TOKEN(GreaterThanOrEqual, GreaterThanOrEqualExpression, OperatorForm::SymbolBeforeEq, u">",
                         u"greaterthanorequal", u"GreaterThanOrEqual operator");
LARKWHEEL_OPERATOR_TOKEN(LessThan, LessThanExpression, OperatorForm::SymbolNotBeforeEq, u"<", u"lessthan",
                         u"LessThan operator");
LARKWHEEL_OPERATOR_TOKEN(LessThanOrEqual, LessThanOrEqualExpression, OperatorForm::SymbolBeforeEq, u"<",
                         u"lessthanorequal", u"LessThanOrEqual operator");
LARKWHEEL_OPERATOR_TOKEN(And, AndExpression, OperatorForm::Word, u"and", u"and", u"And operator");
LARKWHEEL_OPERATOR_TOKEN(Or, OrExpression, OperatorForm::Word, u"or", u"or", u"Or operator");

#undef LARKWHEEL_OPERATOR_TOKEN

} // namespace Larkwheel
