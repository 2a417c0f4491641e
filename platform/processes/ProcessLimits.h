#pragma once

#include <cstdint>

// Limits on what one process may take of the computer.
namespace Platform {

// AddressSanitizer reserves terabytes of address space for its shadow memory: a build with it cannot
// run under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizerBuild = true;
#else
constexpr bool kAddressSanitizerBuild = false;
#endif
#else
constexpr bool kAddressSanitizerBuild = false;
#endif

// Lowers this process's address-space limit (the soft RLIMIT_AS) to `bytes`: an allocation past it
// fails (std::bad_alloc) instead of growing the process until the system's out-of-memory killer
// ends one, which might be any process of the computer. Programs this process starts afterwards get
// back the limit it had before (StartProcess sets it on them). False when the limit cannot be set.
bool LimitAddressSpace(uint64_t bytes);

// Gives a program this process started the address-space limit this process had before
// LimitAddressSpace; nothing when it was never called.
void RestoreAddressSpaceLimitOf(int child);

} // namespace Platform
