#pragma once

#include <atomic>
#include <random>
#include <string>
#include <string_view>

// A kernel-object name no other test, process or earlier run uses: CTest runs tests in parallel.
inline std::string UniqueObjectName(std::string_view what) {
    static const std::string run = [] {
        std::random_device source;
        return std::to_string(source()) + std::to_string(source());
    }();
    static std::atomic<int> next{0};
    return "LarkwheelTest." + run + "." + std::to_string(next++) + "." + std::string(what);
}
