#pragma once

#include "platform/processes/ProcessLimits.h"

#include <gtest/gtest.h>
#include <string>

// Expects a program that ran without /proc to have ended cleanly. A program of the sanitizer build
// cannot: its runtime reads its options from /proc/self/environ, so its leak check runs at the end
// whatever ASAN_OPTIONS says, and that check, which needs /proc to stop the program's threads, ends
// the program with 1 (after all its work is done). `output` is what the program wrote.
inline void ExpectCleanEndWithoutProc(int exitCode, const std::string& output) {
    if (Platform::kAddressSanitizerBuild && exitCode == 1 &&
        output.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
        return;
    }
    EXPECT_EQ(exitCode, 0) << output;
}
