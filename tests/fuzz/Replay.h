#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The inputs a fuzz target keeps in the repository: its seed corpus and the inputs that once made
// it fail (tests/fuzz/corpus/<target> and tests/fuzz/regressions/<target>), as (file, bytes) pairs.
// The tests of each folder replay them through the target's own feed, so that a fixed fault stays
// fixed in the ordinary builds, without the fuzzer.
inline std::vector<std::pair<std::string, std::string>> KeptFuzzInputs(const std::string& target) {
    const std::filesystem::path root = std::filesystem::path(LARKWHEEL_TEST_DATA_DIR).parent_path() / "fuzz";
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path folder = root / kind / target;
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(entry.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return inputs;
}

// Feeds every kept input of the target to `feed`, naming the file in any failure.
template <class Feed>
void ReplayKeptInputs(const std::string& target, Feed feed) {
    const auto inputs = KeptFuzzInputs(target);
    ASSERT_FALSE(inputs.empty()) << "no kept inputs for " << target;
    for (const auto& [file, bytes] : inputs) {
        SCOPED_TRACE(file);
        feed(bytes);
    }
}
