/*
 * This file implements the test family "Probe" declared in ProbeFunctions.h, with four functions
 * built on a shared base that supplies the namespace and empty parameter lists. OpenGadget and
 * OpenWidget each return a new handle of their own class. DestroyGadget first requires a Gadget
 * handle and then releases it, which lets tests watch Gadget::alive fall. Throw raises a different
 * kind of exception for each numeric argument. RegisterProbeFunctions passes each function to
 * FunctionTemplateInstance.
 */
#include "ProbeFunctions.h"

#include "helpers/Exception.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/LibraryFailures.h"

#include <Poco/Exception.h>

#include <new>
#include <stdexcept>

using namespace Larkwheel;
using namespace Larkwheel::Library;

namespace Probe {

namespace {

// This is a CRTP base: each function passes itself as Self to LibraryFunction, and overrides the
// parameter lists only when it takes arguments.
template <typename Self>
class ProbeFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"Probe"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
};

class OpenGadget : public ProbeFunction<OpenGadget> {
public:
    std::u16string GetName() const override { return u"OpenGadget"; }
    std::u16string GetReturnType() const override { return u"handle:Probe:Gadget"; }
    // Every call constructs a new GadgetHandle, whose Gadget raises Gadget::alive by one.
    void Execute() override { SetResult(Value::CreateHandle(u"Probe", u"Gadget", new GadgetHandle)); }
};

class OpenWidget : public ProbeFunction<OpenWidget> {
public:
    std::u16string GetName() const override { return u"OpenWidget"; }
    std::u16string GetReturnType() const override { return u"handle:Probe:Widget"; }
    void Execute() override { SetResult(Value::CreateHandle(u"Probe", u"Widget", new WidgetHandle)); }
};

class DestroyGadget : public ProbeFunction<DestroyGadget> {
public:
    std::u16string GetName() const override { return u"DestroyGadget"; }
    std::u16string GetReturnType() const override { return u"none"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"handle:Probe:Gadget"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Gadget"}; }
    void Execute() override {
        // The handle's class is checked before anything is released, so a Widget handle passed
        // here is refused and left intact.
        RequireHandle<GadgetHandle>(*this, 1);
        GetArgument(1)->ReleaseHandle();
    }
};

class Throw : public ProbeFunction<Throw> {
public:
    std::u16string GetName() const override { return u"Throw"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"numeric"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Kind"}; }
    void Execute() override {
        // The argument is read as int64. Kinds 1 to 4 select a specific exception, and any other
        // value (0, 5, negative) throws the helper exception.
        switch (RequireArgument(*this, 1).ToInt64()) {
        case 1:
            throw std::out_of_range("basic_string::substr: __pos (which is 9) > this->size() (which is 3)");
        case 2:
            throw std::bad_alloc();
        case 3:
            // This throws a type that derives from no exception class.
            throw 42;
        case 4:
            // As a family module runs a body.
            RunTranslatingPocoFailures([] { throw Poco::FileNotFoundException("gone.txt"); });
            return;
        default:
            throw Helper::Exception(u"Probe.Throw: as documented.");
        }
    }
};

} // namespace

void RegisterProbeFunctions() {
    FunctionTemplateInstance<OpenGadget>();
    FunctionTemplateInstance<OpenWidget>();
    FunctionTemplateInstance<DestroyGadget>();
    FunctionTemplateInstance<Throw>();
}

} // namespace Probe
