/*
 * Matches boolean, string and number literal entities, plus named numeric constants whose entity
 * is rewritten to the number text it stands for. Each Match looks only at the current entity and
 * returns either a new token or null. StringConst throws on an unclosed string. All three kinds
 * build a ConstantExpression through BuildOnce with the same false flag.
 */
#include "interpreter/tokens/ConstantTokens.h"

#include "helpers/Exception.h"
#include "interpreter/TextCase.h"
#include "interpreter/expressions/ConstantExpression.h"
#include "interpreter/tokens/TokenMatching.h"

#include <array>

namespace Larkwheel {

// Names are stored in upper case and compared with the upper-cased identifier, so btn_Ok and
// BTN_OK both find the entry whose number text is 1.
const std::array<NamedConstant, 11> kNamedConstants = {{
    {u"BUTTONS_OK", u"0"},
    {u"BUTTONS_OK_CANCEL", u"1"},
    {u"BUTTONS_YES_NO", u"2"},
    {u"BUTTONS_YES_NO_CANCEL", u"3"},
    {u"BTN_CANCEL", u"0"},
    {u"BTN_OK", u"1"},
    {u"BTN_YES", u"2"},
    {u"BTN_NO", u"3"},
    {u"NONE", u"-1"},
    {u"SECURE_SSL", u"1"},
    {u"SECURE_TLS", u"2"},
}};

Token* BoolConst::Match(ParseContext* parser, Entity*& cursor) {
    using TokenMatching::IsWordNoCase;
    bool matches = cursor->isIdentifier && (IsWordNoCase(cursor, u"true") || IsWordNoCase(cursor, u"false"));
    return matches ? new BoolConst(parser, cursor) : nullptr;
}

Token* BoolConst::CreateExpression(Expression* context) {
    return BuildOnce<ConstantExpression>(context, false);
}

Token* StringConst::Match(ParseContext* parser, Entity*& cursor) {
    if (!cursor->isString) {
        return nullptr;
    }
    if (!cursor->isClosed) {
        throw Helper::Exception(u"String constant is not closed.");
    }
    return new StringConst(parser, cursor);
}

Token* StringConst::CreateExpression(Expression* context) {
    return BuildOnce<ConstantExpression>(context, false);
}

Token* NumberConst::Match(ParseContext* parser, Entity*& cursor) {
    if (cursor->isNumber) {
        return new NumberConst(parser, cursor);
    }
    // Every name of the table begins with a letter, which makes its entity an identifier.
    if (!cursor->isIdentifier) {
        return nullptr;
    }
    std::u16string upper = ToUpperCopy(cursor->GetText());
    for (const NamedConstant& constant : kNamedConstants) {
        if (upper == constant.name) {
            // The entity itself is changed before the token exists: an identifier spelled none
            // gets the replacement -1 and is matched as a number.
            cursor->replacement = constant.value;
            return new NumberConst(parser, cursor);
        }
    }
    // An identifier that names no constant returns null, and its entity keeps no replacement from
    // this loop.
    return nullptr;
}

Token* NumberConst::CreateExpression(Expression* context) {
    return BuildOnce<ConstantExpression>(context, false);
}

} // namespace Larkwheel
