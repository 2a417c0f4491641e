/*
 * Links a script token's entity back to the token; prototype tokens pass no entity.
 */
#include "interpreter/Token.h"

#include "interpreter/Entity.h"

namespace Larkwheel {

Token::Token(ParseContext* parser, Entity* entity) : parser(parser), entity(entity) {
    if (entity != nullptr) {
        entity->token = this;
    }
}

} // namespace Larkwheel
