#pragma once

#include "interpreter/FunctionTemplate.h"

namespace Larkwheel::Library {

// Called inside a catch block of a function's Execute: helper, POCO and structured exceptions go
// on unchanged (the invoke wrapper reports them); any other exception (std::bad_alloc,
// std::out_of_range, ...) is thrown on as a Helper::Exception whose message opens with the
// function's family and name, so it reaches the script's error object instead of ending the program.
[[noreturn]] void RethrowAsFunctionFailure(const FunctionTemplate& function);

// A call instance of the library function Function: runs its Execute and hands every failure to
// the invoke wrapper in a form the wrapper catches.
template <typename Function>
class GuardedFunction final : public Function {
public:
    void Execute() override {
        try {
            Function::Execute();
        } catch (...) {
            RethrowAsFunctionFailure(*this);
        }
    }
};

} // namespace Larkwheel::Library
