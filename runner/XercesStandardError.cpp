// The C library's `stderr` for the copy of Xerces-C linked into the module of the Xml family.
//
// Debian builds Xerces-C's archive as position-independent code for programs (-fPIE), which reaches
// the C library's `stderr` by a direct address (its default panic handler writes there). A shared
// object cannot be linked so. The module therefore defines a `stderr` of its own, which its version
// script keeps local to it, and fills it with the C library's when it is opened.
#include <dlfcn.h>

extern "C" {
__attribute__((visibility("hidden"))) void* stderr = nullptr;
}

namespace {

__attribute__((constructor)) void TakeTheCLibrarysStandardError() {
    if (void* const* library = static_cast<void* const*>(dlsym(RTLD_NEXT, "stderr"))) {
        stderr = *library;
    }
}

} // namespace
