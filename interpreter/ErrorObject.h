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
    }
    void Clear() {
        error = false;
        message.clear();
    }

    bool error = false;
    std::u16string message;
};

} // namespace Larkwheel
