/*
 * Fuzz target that runs each input both ways and aborts when the two disagree, printing the
 * script, its steps and its reduction.
 */
#include "fuzz/inputs/DifferentialScript.h"
#include "interpreter/TestFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The Test functions the scripts call must be registered before any run.
    TestLibrary::EnsureTestFunctions();
    const FuzzInputs::BothWays run = FuzzInputs::RunBothWays({reinterpret_cast<const char*>(data), size});
    if (!run.Agree()) {
        std::fprintf(stderr, "The two ways differ.\nScript:\n%s\nSteps:\n%s\nReduction:\n%s\n",
                     run.script.c_str(), run.steps.c_str(), run.reduction.c_str());
        std::abort();
    }
    return 0;
}
