#pragma once

#include "interpreter/FunctionTemplate.h"

#include <string>

namespace Larkwheel::Library {

// The answers every built-in function class Self shares: fresh instances of Self, the function's
// name as its help key, and whether it keeps state between calls. A family keeps its state in its
// handle objects, so a call runs its function on the instance it kept from its last run; a class
// that adds fields of its own counts as keeping state (kKeepsStateBetweenCalls), so that none is
// run again with what an earlier call left in them.
template <typename Self>
class LibraryFunction : public FunctionTemplate {
public:
    static constexpr bool kKeepsStateBetweenCalls = false;

    std::u16string GetKey() const override { return GetName(); }
    bool KeepsStateBetweenCalls() const override { return Self::kKeepsStateBetweenCalls; }
    FunctionTemplate* New(bool securityFlag, ErrorObject* errorObject) const override {
        static_assert(sizeof(Self) == sizeof(FunctionTemplate) || Self::kKeepsStateBetweenCalls,
                      "a function class with fields of its own sets kKeepsStateBetweenCalls");
        return MakeInstance<Self>(securityFlag, errorObject);
    }
};

} // namespace Larkwheel::Library
