#pragma once

#include <chrono>

// How many times longer things take in this build than in Release: the sanitizer build runs
// several times slower. Every deadline a test waits for, and every upper bound it checks on a
// time taken, is multiplied by it (WithTimeFactor), so that one number, set by the build
// (LARKWHEEL_TEST_TIME_FACTOR in tests/CMakeLists.txt), fits both builds. CTest's own limit
// per test is scaled by the same number.
inline constexpr int kTimeFactor = LARKWHEEL_TEST_TIME_FACTOR;

template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> WithTimeFactor(std::chrono::duration<Rep, Period> duration) {
    return duration * kTimeFactor;
}
