#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Larkwheel {

class Token;

// One lexical run of a script: a number, an identifier, a run of blanks, a line break, a string
// literal, a comment, or a single character of no kind. A parser's entities form a chain in text
// order, side by side in its entity table; the editor follows the chain for colouring and member lists.
class Entity {
public:
    // An entity that keeps its own characters.
    explicit Entity(char16_t first);
    // An entity of a script text that outlives it, starting at `first`: it only counts the
    // characters it accepts, which must be the ones that follow in that text.
    explicit Entity(const char16_t* first);

    // True when the entity takes `c` (appended, or the line break that ends a line comment,
    // consumed without being added); false when `c` must start a new entity.
    bool Accept(char16_t c);

    // The replacement when one is set (a named constant), else the accepted characters.
    std::u16string GetText() const { return std::u16string(View()); }
    // The same text without a copy; valid while the entity lives.
    std::u16string_view View() const {
        return replacement != nullptr ? std::u16string_view(replacement) : Accepted();
    }

    // Colouring queries against the function registry.
    bool IsNamespaceName() const;
    bool IsFunctionName() const;

    // The neighbours in the chain, or null (always null for an entity outside a table).
    Entity* Next() const { return hasNext_ ? const_cast<Entity*>(this + 1) : nullptr; }
    Entity* Previous() const { return hasPrevious_ ? const_cast<Entity*>(this - 1) : nullptr; }

    // A text constant of the named constants' table, or null.
    const char16_t* replacement = nullptr;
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
    friend class EntityTable;

    explicit Entity(char16_t first, const char16_t* start);
    std::u16string_view Accepted() const {
        return owned_ != nullptr ? std::u16string_view(*owned_) : std::u16string_view(start_, length_);
    }
    bool EndsWith(char16_t c) const { return length_ != 0 && Accepted().back() == c; }
    bool Append(char16_t c);

    // The first accepted character in the script text, or null when the entity keeps its own.
    const char16_t* start_ = nullptr;
    std::unique_ptr<std::u16string> owned_;
    uint32_t length_ = 1;
    // Set by the table, whose entities sit side by side in text order.
    bool hasNext_ : 1;
    bool hasPrevious_ : 1;
};

// Character classes of the lexer. Digits of numbers are the ASCII digits; identifiers take the
// letters and digits of every script, independent of the process locale.
bool IsDecimalDigit(char16_t c);
bool IsIdentifierChar(char16_t c);

} // namespace Larkwheel
