#include "fuzz/Replay.h"
#include "fuzz/inputs/ResultInput.h"

namespace {

// The fuzz target's seeds and the inputs that once made it fail, read as the target reads them.
TEST(FuzzReplay, ResultDocumentsGiveRowsOrAFailure) {
    ReplayKeptInputs("result", FuzzInputs::FeedResult);
}

} // namespace
