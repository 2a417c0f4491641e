#include "fuzz/Replay.h"
#include "fuzz/inputs/XmlInput.h"

namespace {

// The fuzz target's seeds and the inputs that once made it fail, read as the target reads them.
TEST(FuzzReplay, XmlDocumentsLoadOrFailWithTheirMessage) {
    ReplayKeptInputs("xml", FuzzInputs::FeedXml);
}

} // namespace
