/*
 * Splits a parameter text into arguments and expands environment references in it, each by one
 * left-to-right scan. SplitCommandLine carries a quoted flag across characters, so blanks inside
 * quotes stay in the argument, and counts each run of backslashes to decide what it does to a
 * following quote. ExpandEnvironmentVariables first measures a possible reference and then looks
 * the name up through Lookup; the name-character helpers decide where a $NAME reference ends.
 */
#include "platform/processes/ProcessCommandLine.h"

#include <cstdlib>

namespace Platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool StartsName(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool ContinuesName(char c) {
    return StartsName(c) || (c >= '0' && c <= '9');
}

// The variable's value, or null when it is not set.
const char* Lookup(std::string_view name) {
    return name.empty() ? nullptr : std::getenv(std::string(name).c_str());
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        // Reaching the end after blanks ends the scan, so trailing blanks add no empty argument
        // and an empty text gives none.
        if (i == text.size()) {
            return arguments;
        }
        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            char c = text[i];
            if (c == '\\') {
                size_t count = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++count;
                    ++i;
                }
                // For example, three backslashes and a quote give one backslash and a literal
                // quote, and the quote is consumed. Four give two backslashes, and the quote is
                // left for the grouping branch.
                if (i < text.size() && text[i] == '"') {
                    argument.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(count, '\\');
                }
            } else if (c == '"') {
                // Inside quotes a doubled quote gives one literal quote: "a""b" yields a"b, and
                // the last quote closes the group.
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += c;
                ++i;
            }
        }
        // An argument made only of quotes, such as "", is still pushed, empty.
        arguments.push_back(std::move(argument));
    }
}

std::string ExpandEnvironmentVariables(std::string_view text) {
    std::string expanded;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // The reference spans [i, end); `name` is the variable it names.
        std::string_view name;
        size_t end = i;
        if (c == '%') {
            // Without a closing %, the name stays empty and the % is copied as a plain character.
            size_t close = text.find('%', i + 1);
            if (close != std::string_view::npos) {
                name = text.substr(i + 1, close - i - 1);
                end = close + 1;
            }
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            size_t close = text.find('}', i + 2);
            if (close != std::string_view::npos) {
                name = text.substr(i + 2, close - i - 2);
                end = close + 1;
            }
        } else if (c == '$' && i + 1 < text.size() && StartsName(text[i + 1])) {
            end = i + 2;
            while (end < text.size() && ContinuesName(text[end])) {
                ++end;
            }
            name = text.substr(i + 1, end - i - 1);
        }
        // An empty name, as in %% or ${}, falls to the last branch, which copies one character and
        // rescans from the next. An unset named reference is copied whole and skipped past.
        if (const char* value = Lookup(name)) {
            expanded += value;
            i = end;
        } else if (end > i && !name.empty()) {
            expanded.append(text.substr(i, end - i));
            i = end;
        } else {
            expanded += c;
            ++i;
        }
    }
    return expanded;
}

} // namespace Platform
