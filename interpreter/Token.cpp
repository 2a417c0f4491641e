#include "interpreter/Token.h"

#include "interpreter/Entity.h"

namespace Larkwheel {

Token::Token(std::u16string description, Parser* parser, Entity* entity)
    : description(std::move(description)), parser(parser), entity(entity) {
    if (entity != nullptr) {
        entity->token = this;
    }
}

} // namespace Larkwheel
