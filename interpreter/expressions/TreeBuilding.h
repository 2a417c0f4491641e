#pragma once

#include "interpreter/Expression.h"
#include "interpreter/Token.h"

#include <string>

// Steps shared by the nodes that take in the tokens after their own while the tree is built.
namespace Larkwheel::TreeBuilding {

// The text of a token's first entity.
std::u16string TokenText(const Token* token);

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

} // namespace Larkwheel::TreeBuilding
