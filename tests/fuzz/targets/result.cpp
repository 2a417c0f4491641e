/*
 * Fuzz target that feeds each input to FeedResult as a service answer.
 */
#include "fuzz/inputs/ResultInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputs::FeedResult({reinterpret_cast<const char*>(data), size});
    return 0;
}
