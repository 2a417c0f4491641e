/*
 * Fuzz target that feeds each input to FeedScript as script bytes.
 */
#include "fuzz/inputs/ScriptInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputs::FeedScript({reinterpret_cast<const char*>(data), size});
    return 0;
}
