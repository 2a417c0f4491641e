#include "fuzz/Replay.h"
#include "fuzz/inputs/RequestInput.h"

namespace {

// The fuzz target's seeds and the inputs that once made it fail, read as the target reads them.
TEST(FuzzReplay, RequestDocumentsAreReadOrRefused) {
    ReplayKeptInputs("request", FuzzInputs::FeedRequest);
}

} // namespace
