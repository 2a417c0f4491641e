#include "fuzz/Replay.h"
#include "fuzz/inputs/ResourceInput.h"
#include "fuzz/inputs/SettingsInput.h"

namespace {

// The fuzz targets' seeds and the inputs that once made them fail, read as the targets read them.
TEST(FuzzReplay, ResourceTablesDecodeAndEncodeAlikeOrAreRefused) {
    ReplayKeptInputs("resources", FuzzInputs::FeedResources);
}

TEST(FuzzReplay, SettingsFilesKeepTheirValuesThroughAWrite) {
    ReplayKeptInputs("settings", FuzzInputs::FeedSettings);
}

} // namespace
