#pragma once

#include <string>

namespace Larkwheel {

// The error record of one parser's run. Built-in function failures land here; scripts read and
// clear it through the Error functions, and the editor and the runner read it after a run.
class ErrorObject {
public:
    virtual ~ErrorObject() = default;

    std::u16string GetMessage() const { return message; }
    void Set(std::u16string text) {
        error = true;
        message = std::move(text);
        ++failures;
        lastFailure = message;
    }
    // What a script's Error.ClearError does: the error is gone, the failures stay counted.
    void Clear() {
        error = false;
        message.clear();
    }
    // A new run: no error and no failure yet.
    void Reset() {
        Clear();
        failures = 0;
        lastFailure.clear();
    }

    bool error = false;
    std::u16string message;
    // The failures of the run so far, also those the script has cleared since, so that whoever
    // reports on a finished run can tell that some calls failed.
    int failures = 0;
    std::u16string lastFailure;
};

} // namespace Larkwheel
