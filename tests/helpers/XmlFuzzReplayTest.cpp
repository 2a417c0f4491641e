#include "fuzz/Replay.h"
#include "fuzz/inputs/XmlInput.h"

#include <gtest/gtest.h>

namespace {

// The fuzz target's seeds and the inputs that once made it fail, read as the target reads them.
TEST(FuzzReplay, XmlDocumentsLoadOrFailWithTheirMessage) {
    const auto inputs = KeptFuzzInputs("xml");
    ASSERT_FALSE(inputs.empty());
    for (const auto& [file, bytes] : inputs) {
        SCOPED_TRACE(file);
        FuzzInputs::FeedXml(bytes);
    }
}

} // namespace
