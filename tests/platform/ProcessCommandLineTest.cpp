/*
 * Checks the two command-line text helpers against tables of input and expected output.
 * SplitCommandLine breaks text into arguments by whitespace, double quotes and backslashes before
 * quotes only. ExpandEnvironmentVariables replaces %NAME%, $NAME and ${NAME} when the variable is
 * set, and leaves everything else as written.
 */
#include "platform/processes/ProcessCommandLine.h"

#include <cstdlib>
#include <gtest/gtest.h>

using Platform::ExpandEnvironmentVariables;
using Platform::SplitCommandLine;

namespace {

TEST(ProcessCommandLineTest, SplitFollowsTheQuotingRulesAndNothingElse) {
    using Arguments = std::vector<std::string>;
    // Quotes may open mid-word ("x\"a b\"y" joins into xa by), an empty pair gives an empty
    // argument, and a doubled quote inside quotes is one literal quote. Backslashes stay literal
    // unless a quote follows, and shell characters and single quotes are ordinary text.
    const std::pair<const char*, Arguments> cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a  b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\" a", {"", "a"}},
        {"\"open", {"open"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a\\b c:\\dir\\", {"a\\b", "c:\\dir\\"}},
        {"\\\"a\\\"", {"\"a\""}},
        {"\"c:\\dir\\\\\" next", {"c:\\dir\\", "next"}},
        {"a;b | c && $(d) `e` 'f g'", {"a;b", "|", "c", "&&", "$(d)", "`e`", "'f", "g'"}},
    };
    for (const auto& [text, expected] : cases) {
        // Streaming the input names the failing row.
        EXPECT_EQ(expected, SplitCommandLine(text)) << text;
    }
}

TEST(ProcessCommandLineTest, ExpandReplacesSetVariablesInAllThreeForms) {
    // Fixing the environment first makes each row's answer independent of the machine running the
    // test.
    setenv("LARKWHEEL_EXPAND_A", "alpha", 1);
    setenv("LARKWHEEL_EXPAND_EMPTY", "", 1);
    unsetenv("LARKWHEEL_EXPAND_UNSET");
    // $NAME takes the longest run of name characters, so $LARKWHEEL_EXPAND_Ax asks for an unset
    // variable and stays as is. In %%LARKWHEEL_EXPAND_A% the first percent stays literal and the
    // rest expands. A set but empty variable expands to nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"%LARKWHEEL_EXPAND_A%/x", "alpha/x"},
        {"$LARKWHEEL_EXPAND_A/x", "alpha/x"},
        {"${LARKWHEEL_EXPAND_A}x", "alphax"},
        {"$LARKWHEEL_EXPAND_Ax", "$LARKWHEEL_EXPAND_Ax"},
        {"[%LARKWHEEL_EXPAND_EMPTY%]", "[]"},
        {"%LARKWHEEL_EXPAND_UNSET% ${LARKWHEEL_EXPAND_UNSET} $LARKWHEEL_EXPAND_UNSET",
         "%LARKWHEEL_EXPAND_UNSET% ${LARKWHEEL_EXPAND_UNSET} $LARKWHEEL_EXPAND_UNSET"},
        {"100% or 50%", "100% or 50%"},
        {"%%LARKWHEEL_EXPAND_A%", "%alpha"},
        {"$ $1 $(x) ${unclosed", "$ $1 $(x) ${unclosed"},
        {"%LARKWHEEL_EXPAND_A%%LARKWHEEL_EXPAND_A%", "alphaalpha"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(expected, ExpandEnvironmentVariables(text)) << text;
    }
}

} // namespace
