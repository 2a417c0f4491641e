#pragma once

#include <string>

namespace Larkwheel {

class Entity;
class Expression;
class Parser;

// Base of every token kind. Prototype tokens (no parser, no entity) live in the process-wide
// prototype list and make script tokens through Match; script tokens build their expression
// node once through CreateExpression.
class Token {
public:
    // `description` is a text constant; every token of a kind points to the same one.
    Token(const char16_t* description, Parser* parser, Entity* entity);
    virtual ~Token() = default;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    // Returns a new token when the entity under the cursor starts a token of this kind, leaving the
    // cursor on the last entity consumed; null (cursor untouched) otherwise. Some kinds throw.
    virtual Token* Match(Parser* parser, Entity*& cursor) = 0;
    virtual std::u16string GetTypeName() const = 0;
    // Builds the token's expression node attached to `context` and returns the token to continue
    // with (null when the token list has ended). A second call builds nothing and returns the
    // same continuation as the first.
    virtual Token* CreateExpression(Expression* context) = 0;
    virtual std::u16string GetHelpKeyword() const { return {}; }

    const char16_t* description;
    Parser* parser;
    Entity* entity;
    Token* next = nullptr;
    Token* previous = nullptr;
    Expression* expression = nullptr;

protected:
    // Remembers what the first CreateExpression call built and where it continued.
    bool IsBuilt() const { return built_; }
    Token* Continuation() const { return continuation_; }
    Token* Built(Expression* built, Token* continueWith) {
        expression = built;
        built_ = true;
        continuation_ = continueWith;
        return continueWith;
    }
    // Builds a Node(this, context) once; continues with the node's next token or this token's next.
    template <typename Node>
    Token* BuildOnce(Expression* context, bool continueAfterNode) {
        if (built_) {
            return continuation_;
        }
        Node* node = new Node(this, context);
        return Built(node, continueAfterNode ? node->nextToken : next);
    }

private:
    bool built_ = false;
    Token* continuation_ = nullptr;
};

} // namespace Larkwheel
