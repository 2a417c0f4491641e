#include "interpreter/Token.h"

#include "interpreter/Entity.h"

namespace Larkwheel {

Token::Token(const char16_t* description, Parser* parser, Entity* entity)
    : description(description), parser(parser), entity(entity) {
    if (entity != nullptr) {
        entity->token = this;
    }
}

} // namespace Larkwheel
