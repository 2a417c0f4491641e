#pragma once

#include <cstdint>
#include <string>

namespace Larkwheel {

class Token;

// One lexical run of a script: a number, an identifier, a run of blanks, a line break, a string
// literal, a comment, or a single character of no kind. Entities form a doubly linked chain owned
// by their parser; the editor follows the chain for colouring and member lists.
class Entity {
public:
    explicit Entity(char16_t first);

    // True when the entity takes `c` (appended, or the line break that ends a line comment,
    // consumed without being added); false when `c` must start a new entity.
    bool Accept(char16_t c);

    // The replacement when one is set (a named constant), else the accepted characters.
    std::u16string GetText() const { return replacement != nullptr ? std::u16string(replacement) : text; }

    // Colouring queries against the function registry.
    bool IsNamespaceName() const;
    bool IsFunctionName() const;

    std::u16string text;
    // A text constant of the named constants' table, or null.
    const char16_t* replacement = nullptr;
    Entity* next = nullptr;
    Entity* previous = nullptr;
    Token* token = nullptr;
    int32_t position = 0;
    // One bit each: a script has many entities.
    bool isNumber : 1;
    bool isIdentifier : 1;
    bool isBlank : 1;
    bool isNewline : 1;
    bool isString : 1;
    bool isLineComment : 1;
    bool isBlockComment : 1;
    bool isClosed : 1;

private:
    bool EndsWith(char16_t c) const { return !text.empty() && text.back() == c; }
    bool Append(char16_t c) {
        text.push_back(c);
        return true;
    }
};

// Character classes of the lexer. Digits of numbers are the ASCII digits; identifiers take the
// letters and digits of every script, independent of the process locale.
bool IsDecimalDigit(char16_t c);
bool IsIdentifierChar(char16_t c);

} // namespace Larkwheel
