/*
 * Cuts script text into lexical runs. An entity is created at a character, which sets its kind,
 * and Accept grows it one character at a time until it refuses one, which starts the next entity.
 * An entity built on the script text only counts up to 8191 characters and copies them into a
 * string of its own beyond that. A named constant's replacement text is kept as a one-byte index
 * into a process-wide table of at most 255 distinct pointers.
 */
#include "interpreter/Entity.h"

#include "interpreter/FunctionRegistry.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <unicode/uchar.h>

namespace Larkwheel {

namespace {

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}
bool IsBlankChar(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The text constants entities have been given as replacements; index 0 stands for none. Readers
// never lock: a slot is written once, before its index is handed out.
struct ReplacementTable {
    std::array<std::atomic<const char16_t*>, 256> texts{};
    std::atomic<size_t> count{1};
    std::mutex adding;
};

ReplacementTable& Replacements() {
    static ReplacementTable table;
    return table;
}

} // namespace

// Texts are matched by pointer, not content, so equal strings at different addresses take two
// slots. Once all 255 slots after the none slot are taken, a new text throws std::length_error,
// while a text already present still gets its index.
ReplacementText& ReplacementText::operator=(const char16_t* text) {
    if (text == nullptr) {
        index_ = 0;
        return *this;
    }
    ReplacementTable& table = Replacements();
    std::lock_guard<std::mutex> lock(table.adding);
    size_t count = table.count.load();
    size_t index = 1;
    while (index < count && table.texts[index].load() != text) {
        ++index;
    }
    if (index == count) {
        if (count == table.texts.size()) {
            throw std::length_error("too many entity replacement texts");
        }
        table.texts[index].store(text);
        table.count.store(count + 1);
    }
    index_ = static_cast<uint8_t>(index);
    return *this;
}

const char16_t* ReplacementText::Lookup(uint8_t index) {
    return Replacements().texts[index].load(std::memory_order_relaxed);
}

bool IsDecimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsIdentifierChar(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDecimalDigit(c) || c == u'_';
    }
    return u_isalpha(c) || u_isdigit(c);
}

// length_ stays 0 and is never read, because the owned string already holds the first character.
Entity::Entity(char16_t first) : owned_(new std::u16string(1, first)), length_(0), owns_(true) {
    Classify(first);
}

// Counts the first character (length 1) without copying it.
Entity::Entity(const char16_t* first) : start_(first), length_(1), owns_(false) {
    Classify(*first);
}

// start_ and owned_ share a union, so only the member that owns_ selects is copied. The source
// gives up its string so its destructor does not delete it.
Entity::Entity(Entity&& other) noexcept
    : token(other.token), position(other.position), replacement(other.replacement), length_(other.length_),
      isNumber(other.isNumber), isIdentifier(other.isIdentifier), isBlank(other.isBlank),
      isNewline(other.isNewline), isString(other.isString), isLineComment(other.isLineComment),
      isBlockComment(other.isBlockComment), isClosed(other.isClosed), hasNext_(other.hasNext_),
      hasPrevious_(other.hasPrevious_), owns_(other.owns_) {
    if (owns_) {
        owned_ = other.owned_;
        other.owns_ = false;
        other.start_ = nullptr;
        other.length_ = 0;
    } else {
        start_ = other.start_;
    }
}

Entity::~Entity() {
    if (owns_) {
        delete owned_;
    }
}

// A character matching no kind leaves every flag false; Accept then refuses the next character
// unless it starts a comment, so such a character is an entity of its own.
void Entity::Classify(char16_t first) {
    isNumber = isIdentifier = isBlank = isNewline = isString = false;
    isLineComment = isBlockComment = isClosed = false;
    hasNext_ = hasPrevious_ = false;
    if (IsDecimalDigit(first)) {
        isNumber = true;
    } else if (IsIdentifierChar(first)) {
        isIdentifier = true;
    } else if (IsBlankChar(first)) {
        isBlank = true;
    } else if (IsLineBreak(first)) {
        isNewline = true;
    } else if (first == u'"') {
        isString = true;
    }
}

// Example: a counted run at 8191 characters copies those 8191 into a new string and pushes the
// 8192nd, after which length_ is no longer read.
bool Entity::Append(char16_t c) {
    if (!owns_ && length_ == kLongestCounted) {
        // Too long a run for the count: the entity takes a copy of its characters from here on.
        owned_ = new std::u16string(start_, length_);
        owns_ = true;
    }
    if (owns_) {
        owned_->push_back(c);
    } else {
        ++length_;
    }
    return true;
}

bool Entity::Accept(char16_t c) {
    // A closed string or comment refuses everything, so the next character starts a new entity.
    if (isClosed) {
        return false;
    }
    if (!isString && !isLineComment && !isBlockComment && c == u'*' && EndsWith(u'/')) {
        isBlockComment = true;
    }
    if (isBlockComment) {
        if (c == u'/' && EndsWith(u'*')) {
            isClosed = true;
        }
        return Append(c);
    }
    if (!isString && !isLineComment && c == u'/' && EndsWith(u'/')) {
        isLineComment = true;
        return Append(c);
    }
    if (isLineComment) {
        // The line break ends the comment. A CR belongs to the comment and the LF after it forms
        // the line's break; a lone LF (a file written with this system's line ends) forms the
        // line's break itself, so that the next line stays a line of its own.
        if (c == u'\n') {
            isClosed = true;
            return false;
        }
        if (IsLineBreak(c)) {
            isClosed = true;
            return true;
        }
        return Append(c);
    }
    if (isString) {
        if (c == u'"') {
            isClosed = true;
        }
        return Append(c);
    }
    if (isNumber) {
        // A number takes at most one dot: "1.5.2" gives the entities "1.5", "." and "2".
        if (IsDecimalDigit(c) || (c == u'.' && Accepted().find(u'.') == std::u16string_view::npos)) {
            return Append(c);
        }
    }
    if (isIdentifier && IsIdentifierChar(c)) {
        return Append(c);
    }
    if (isBlank && IsBlankChar(c)) {
        return Append(c);
    }
    // A CR entity takes a single LF after it, so CRLF is one line break while LF followed by CR
    // gives two.
    if (isNewline && c == u'\n' && Accepted() == u"\r") {
        return Append(c);
    }
    return false;
}

bool Entity::IsNamespaceName() const {
    return isIdentifier && FunctionRegistry::Instance().IsNamespace(GetText());
}

// Qualifies an identifier directly after a "." entity that directly follows a namespace
// identifier, with no blanks between. In "A.B", B qualifies when the registry knows A as a
// namespace and B as one of its functions.
bool Entity::IsFunctionName() const {
    const Entity* dot = Previous();
    if (!isIdentifier || dot == nullptr || dot->View() != u"." || dot->Previous() == nullptr) {
        return false;
    }
    const Entity* space = dot->Previous();
    return space->IsNamespaceName() && FunctionRegistry::Instance().IsFunction(space->GetText(), GetText());
}

} // namespace Larkwheel
