#pragma once

#include "interpreter/FunctionTemplate.h"

#include <string>

namespace Larkwheel::Library {

// The answers every built-in function class Self shares: fresh instances of Self, and the
// function's name as its help key.
template <typename Self>
class LibraryFunction : public FunctionTemplate {
public:
    std::u16string GetKey() const override { return GetName(); }
    FunctionTemplate* New(bool securityFlag, ErrorObject* errorObject) const override {
        return MakeInstance<Self>(securityFlag, errorObject);
    }
};

} // namespace Larkwheel::Library
