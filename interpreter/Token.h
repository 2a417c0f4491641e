#pragma once

#include "interpreter/NodeMemory.h"

#include <cstddef>
#include <string>

namespace Larkwheel {

class Entity;
class Expression;
class ParseContext;

// Base of every token kind. Prototype tokens (no parser, no entity) live in the process-wide
// prototype list and make script tokens through Match; script tokens build their expression
// node once through CreateExpression.
class Token {
public:
    Token(ParseContext* parser, Entity* entity);
    virtual ~Token() = default;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    static void* operator new(std::size_t size) { return NodeMemory::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) { NodeMemory::Free(memory, size); }

    // Returns a new token when the entity under the cursor starts a token of this kind, leaving the
    // cursor on the last entity consumed; null (cursor untouched) otherwise. Some kinds throw.
    virtual Token* Match(ParseContext* parser, Entity*& cursor) = 0;
    // The character every entity this kind matches begins with, an ASCII letter in lower case (an
    // entity's first letter is compared folded), or 0 when it may begin with any: the parser does
    // not ask a prototype about an entity it cannot match.
    virtual char16_t FirstCharacter() const { return 0; }
    virtual std::u16string GetTypeName() const = 0;
    // Builds the token's expression node attached to `context` and returns the token to continue
    // with (null when the token list has ended). A second call builds nothing and returns the
    // same continuation as the first.
    virtual Token* CreateExpression(Expression* context) = 0;
    virtual std::u16string GetHelpKeyword() const { return {}; }
    // The fixed human-readable name of the kind ("Assignment operator", "If keyword", ...): a text
    // constant of the kind, so that the many tokens of a script keep no copy of it.
    virtual const char16_t* Description() const = 0;

    ParseContext* parser;
    Entity* entity;
    Token* next = nullptr;
    Expression* expression = nullptr;

protected:
    // Remembers what the first CreateExpression call built and where it continued: the token after
    // this one, or the `NextToken()` of the expression built (which only its constructor moves on, so
    // that it is known here once the node is built).
    bool IsBuilt() const { return continuation_ != this; }
    Token* Continuation() const { return continuation_; }
    Token* Built(Expression* built, Token* continueWith) {
        expression = built;
        continuation_ = continueWith;
        return continueWith;
    }
    // Builds a Node(this, context) once; continues with the node's next token or this token's next.
    template <typename Node>
    Token* BuildOnce(Expression* context, bool continueAfterNode) {
        if (IsBuilt()) {
            return Continuation();
        }
        Node* node = new Node(this, context);
        return Built(node, continueAfterNode ? node->NextToken() : next);
    }

private:
    // The token the build continued with (null at the end of the token list); the token itself
    // until it is built, as no build continues with the token it built.
    Token* continuation_ = this;
};

} // namespace Larkwheel
