#pragma once

#include "library/common/LibraryFunction.h"

namespace Larkwheel::Library {

// Called inside a catch block: helper, POCO and structured exceptions go on unchanged (the invoke
// wrapper reports them); any other exception (std::bad_alloc, std::out_of_range, ...) is thrown on
// as a Helper::Exception whose message opens with the function's family and name, so it reaches
// the script's error object instead of ending the program.
[[noreturn]] void RethrowAsFunctionFailure(const FunctionTemplate& function);

// A library function whose every failure reaches the invoke wrapper in a form the wrapper
// catches: Self does its work in Perform, which Execute guards.
template <typename Self>
class GuardedFunction : public LibraryFunction<Self> {
public:
    void Execute() final {
        try {
            Perform();
        } catch (...) {
            RethrowAsFunctionFailure(*this);
        }
    }

protected:
    // The function's work: reads the arguments, then sets the result, if any. (Not "Run": that is
    // the name of a function class, System.Run.)
    virtual void Perform() = 0;
};

} // namespace Larkwheel::Library
