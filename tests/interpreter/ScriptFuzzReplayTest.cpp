#include "TestFunctions.h"
#include "fuzz/Replay.h"
#include "fuzz/inputs/ScriptInput.h"

namespace {

// The fuzz target's seeds and the inputs that once made it fail, read as the target reads them.
TEST(FuzzReplay, ScriptsParseCheckAndRunOrFailWithAMessage) {
    // The process's other tests need their functions registered before the first parser.
    TestLibrary::EnsureTestFunctions();
    ReplayKeptInputs("script", FuzzInputs::FeedScript);
}

} // namespace
