#include "fuzz/Replay.h"
#include "fuzz/inputs/ResourceInput.h"
#include "fuzz/inputs/SettingsInput.h"

#include <gtest/gtest.h>

namespace {

// The fuzz targets' seeds and the inputs that once made them fail, read as the targets read them.
TEST(FuzzReplay, ResourceTablesDecodeAndEncodeAlikeOrAreRefused) {
    const auto inputs = KeptFuzzInputs("resources");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, bytes] : inputs) {
        SCOPED_TRACE(file);
        FuzzInputs::FeedResources(bytes);
    }
}

TEST(FuzzReplay, SettingsFilesKeepTheirValuesThroughAWrite) {
    const auto inputs = KeptFuzzInputs("settings");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, bytes] : inputs) {
        SCOPED_TRACE(file);
        FuzzInputs::FeedSettings(bytes);
    }
}

} // namespace
