#pragma once

#include "library/common/LibraryFunction.h"
#include "library/common/ScriptErrors.h"

#include <string>

namespace Larkwheel::Library::Xml {

// What every Xml function class Self answers alike: the family name "Xml", and every failure of
// its work reaching the script as a Larkwheel::Helper::Exception (a standard-library failure, such
// as running out of memory, included).
template <typename Self>
class XmlFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"Xml"; }
    void Execute() final {
        try {
            Run();
        } catch (...) {
            RethrowAsScriptError();
        }
    }

protected:
    // The function's work: reads the arguments (XmlArguments.h), then sets the result, if any.
    virtual void Run() = 0;
};

} // namespace Larkwheel::Library::Xml
