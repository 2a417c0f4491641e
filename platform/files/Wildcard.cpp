/*
 * Matches file names against patterns of "*" and "?". A name without a dot also matches a pattern
 * ending in ".*" or "." as if that ending were absent.
 */
#include "platform/files/Wildcard.h"

namespace Platform {

namespace {

// Length of the UTF-8 sequence that starts at text[i]: one character for "?".
size_t CharacterLength(std::string_view text, size_t i) {
    size_t length = 1;
    // UTF-8 continuation bytes have the form 10xxxxxx; "é" is two bytes, so a "?" consumes both.
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

// "*" and "?" alone, with backtracking to the last "*".
bool MatchesPlainly(std::string_view name, std::string_view pattern) {
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; the positions are recorded so that matching can
            // resume from here.
            starPattern = ++p;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            n += CharacterLength(name, n);
            ++p;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++n;
            ++p;
        } else if (starPattern != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts after it.
            // For "ab.txt" against "*.txt", the star takes "a", then "ab", and then the rest
            // matches.
            starName += CharacterLength(name, starName);
            n = starName;
            p = starPattern;
        } else {
            return false;
        }
    }
    // Stars left in the pattern match the empty remainder of the name.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    if (MatchesPlainly(name, pattern)) {
        return true;
    }
    // A name with a dot gets only the plain match.
    if (name.find('.') != std::string_view::npos) {
        return false;
    }
    // "README" matches "*.*" because "*" alone matches it.
    if (EndsWith(pattern, ".*")) {
        return MatchesPlainly(name, pattern.substr(0, pattern.size() - 2));
    }
    if (EndsWith(pattern, ".")) {
        return MatchesPlainly(name, pattern.substr(0, pattern.size() - 1));
    }
    return false;
}

bool HasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

} // namespace Platform
