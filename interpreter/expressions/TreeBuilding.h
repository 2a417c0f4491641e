#pragma once

#include "interpreter/Expression.h"
#include "interpreter/ParseContext.h"
#include "interpreter/Token.h"

#include <cstdint>
#include <string>

// Steps shared by the nodes that take in the tokens after their own while the tree is built.
namespace Larkwheel::TreeBuilding {

// The first expression built from `first` or, when that is a comment, from the tokens after it
// (the comment built them); null when none was built.
Expression* FirstNonComment(Token* first);

// The first token from `first` on whose expression is not a comment.
Token* SkipCommentTokens(Token* first);

// Takes in tokens from `continuation` until one whose text is `closing`, each built with the last
// non-comment expression as context. Throws `missingClosing` when the tokens run out. When
// `statements` is given, every expression that the linking rule made the next statement of the
// line before it is appended there. Returns the closing token.
Token* TakeInUntil(Token* continuation, Expression* predecessor, const std::u16string& closing,
                   const std::u16string& missingClosing, std::vector<Expression*>* statements);

// How deep blocks and groups in parentheses may nest, counted together and without the block that
// holds the whole script. Building, checking, running and outlining a tree go down one level of
// calls per level of nesting. A sanitizer build needs about 8 KiB of stack per level of blocks, and
// the smallest stack that parses is the script-run worker's (a plain thread: 2 MiB at least), so
// the limit leaves that stack more than half free; no hand-written script comes near it.
constexpr int32_t kMaxNestingDepth = 100;

// Counts one level of nesting while a block or group takes in its tokens; throws when the text
// nests deeper than kMaxNestingDepth.
class NestingLevel {
public:
    explicit NestingLevel(ParseContext* parser);
    ~NestingLevel();
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    ParseContext* parser_;
};

} // namespace Larkwheel::TreeBuilding
