#pragma once

#include "interpreter/FunctionTemplate.h"
#include "interpreter/HandleObject.h"
#include "interpreter/PropertyTemplate.h"

// Functions, a handle object and an object class that exist only for the interpreter's tests, in
// the script namespace "Test". EnsureTestFunctions registers them once per process, before the
// first parser builds its token prototypes.
namespace TestLibrary {

void EnsureTestFunctions();

// How many times Test.Count ran in this process.
int CountCalls();

// A handle object whose native object is a plain flag; counts its deletions.
class TestHandleObject : public Larkwheel::HandleObject {
public:
    ~TestHandleObject() override { ++deletions; }
    bool IsValid() const override { return native != nullptr; }

    static inline int deletions = 0;
    int* native = &nativeStorage;
    int nativeStorage = 0;
};

// The failure channels of Test.Fail(Channel As numeric).
enum Channel : int {
    kThrowHelperException = 1,
    kWin32ErrorCode = 2,
    kLastError = 3,
    kWriteErrorObject = 4,
    kPocoException = 5,
    kStandardException = 6,
    kSucceed = 7,
    kHardwareFault = 8,
    kOutOfMemory = 9,
    kThrowInt = 10,
};

} // namespace TestLibrary
