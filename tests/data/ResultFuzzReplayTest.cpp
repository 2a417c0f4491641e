#include "fuzz/Replay.h"
#include "fuzz/inputs/ResultInput.h"

#include <gtest/gtest.h>

namespace {

// The fuzz target's seeds and the inputs that once made it fail, read as the target reads them.
TEST(FuzzReplay, ResultDocumentsGiveRowsOrAFailure) {
    const auto inputs = KeptFuzzInputs("result");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, bytes] : inputs) {
        SCOPED_TRACE(file);
        FuzzInputs::FeedResult(bytes);
    }
}

} // namespace
