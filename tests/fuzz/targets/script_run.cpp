#include "fuzz/inputs/ScriptRunInput.h"
#include "interpreter/TestFunctions.h"

#include <cstddef>
#include <cstdint>

// Generated scripts with loops, type changes between passes, failures inside loops and calls,
// parsed, checked and run: the sanitizers and the fuzzer's own checks find what goes wrong. What
// the runs must give is recorded for a fixed set of these scripts (GeneratedScriptRunTest.cpp).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestLibrary::EnsureTestFunctions();
    FuzzInputs::RunScript({reinterpret_cast<const char*>(data), size});
    return 0;
}
