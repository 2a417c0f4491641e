#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Larkwheel {

class Token;

// The replacement text of an entity: null, or one of a few text constants (the named numeric
// constants). A script has many entities, so each keeps a one-byte index into a process-wide table
// of the constants it has met instead of a pointer.
class ReplacementText {
public:
    ReplacementText& operator=(const char16_t* text);
    operator const char16_t*() const { return index_ == 0 ? nullptr : Lookup(index_); }

private:
    static const char16_t* Lookup(uint8_t index);
    uint8_t index_ = 0;
};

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
    Entity(Entity&& other) noexcept;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    Entity& operator=(Entity&&) = delete;
    ~Entity();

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

    // A script has many entities: the members are laid out to fill 24 bytes, the flags and the
    // count of accepted characters sharing one word.
    Token* token = nullptr;

private:
    // The accepted characters, as `owns_` says: the start of their run in the script text, or a
    // string of the entity's own (an entity outside a table, or a run longer than the count holds).
    union {
        const char16_t* start_;
        std::u16string* owned_;
    };

public:
    int32_t position = 0;
    // A text constant of the named constants' table, or null.
    ReplacementText replacement;

private:
    static constexpr uint32_t kLengthBits = 13;
    static constexpr uint32_t kLongestCounted = (1u << kLengthBits) - 1;
    // The number of characters from `start_`; unused when the entity owns its characters.
    uint32_t length_ : kLengthBits;

public:
    // One bit each.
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

    // Set by the table, whose entities sit side by side in text order.
    bool hasNext_ : 1;
    bool hasPrevious_ : 1;
    bool owns_ : 1;

    // Sets the kind flags from the first character.
    void Classify(char16_t first);
    std::u16string_view Accepted() const {
        return owns_ ? std::u16string_view(*owned_) : std::u16string_view(start_, length_);
    }
    bool EndsWith(char16_t c) const { return Accepted().back() == c; }
    bool Append(char16_t c);
};

// Character classes of the lexer. Digits of numbers are the ASCII digits; identifiers take the
// letters and digits of every script, independent of the process locale.
bool IsDecimalDigit(char16_t c);
bool IsIdentifierChar(char16_t c);

} // namespace Larkwheel
