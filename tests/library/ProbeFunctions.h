#pragma once

#include "library/common/Arguments.h"
#include "library/common/LibraryFunction.h"
#include "library/common/NativeHandleObject.h"

#include <memory>

// A test-only family "Probe" built by the library's conventions: handle objects of two classes and
// a function that fails in every way an exception can. Registered once, after the families are
// installed and before the first test runs (BasicFamiliesSupport.cpp).
namespace Probe {

// The native object behind a Gadget handle; counts how many are alive.
struct Gadget {
    Gadget() { ++alive; }
    ~Gadget() { --alive; }
    static inline int alive = 0;
};

class GadgetHandle : public Larkwheel::Library::NativeHandleObject<Gadget> {
public:
    GadgetHandle() : NativeHandleObject(std::make_unique<Gadget>()) {}
};

class WidgetHandle : public Larkwheel::Library::NativeHandleObject<int> {
public:
    WidgetHandle() : NativeHandleObject(std::make_unique<int>(7)) {}
};

// Probe.OpenGadget() -> handle:Probe:Gadget; Probe.OpenWidget() -> handle:Probe:Widget;
// Probe.DestroyGadget(Gadget As handle:Probe:Gadget); Probe.Throw(Kind As numeric) -> bool, which
// throws: 1 std::out_of_range, 2 std::bad_alloc, 3 an int, 4 a POCO exception, else the helper
// exception "Probe.Throw: as documented.".
void RegisterProbeFunctions();

} // namespace Probe
