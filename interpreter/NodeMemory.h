#pragma once

#include <cstddef>

// Memory of the expression nodes and tokens, of the instances built-in function calls make and of
// the script's values. A script makes one node and token per word, side by side in a few sizes, and
// lets go of all of them together; a call makes an instance and frees it at once; a list holds a
// value per element: pools of one size each give them out without the header and rounding of a
// general allocation, and far faster. Freed memory goes back to its pool for the next parse, call
// or value; pools never shrink.
namespace Larkwheel::NodeMemory {

void* Allocate(std::size_t size);
// `size` is the one given to Allocate.
void Free(void* memory, std::size_t size);

} // namespace Larkwheel::NodeMemory
