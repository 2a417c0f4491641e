#pragma once

#include <string>
#include <string_view>
#include <vector>

// The texts of a program start: a parameter text split into arguments, and environment variables
// expanded. Texts are UTF-8.
namespace Platform {

// Splits a parameter text into arguments the way programs of the original platform split their
// command line. Blanks and tabs separate arguments; double quotes group a run with blanks into one
// argument and are dropped ("" gives an empty argument, and "" inside quotes one quote);
// backslashes are literal except before a double quote, where 2n backslashes give n and the quote
// groups, and 2n+1 give n and a literal quote. Nothing else is special: ";", "|", "$(...)" and the
// like are plain characters.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Replaces %NAME%, $NAME and ${NAME} (NAME: letters, digits and "_", not starting with a digit;
// between % signs and in braces any characters) by the value of that variable of the process's
// environment. A variable that is not set stays as written, as does any "%" or "$" that starts no
// variable reference.
std::string ExpandEnvironmentVariables(std::string_view text);

} // namespace Platform
