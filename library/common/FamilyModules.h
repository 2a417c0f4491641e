#pragma once

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionTemplate.h"
#include "library/common/LibraryFailures.h"
#include "library/common/LibraryFunction.h"
#include "platform/processes/ExaminedCode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// The seam between the program and the modules that hold the bodies of the families needing large
// libraries (network, TLS, crypto, archives, XML). The program registers those families' functions
// as always (names, signatures, help keys); their bodies are built into one module per family,
// which the program opens the first time a script's check finds a call into the family.
namespace Larkwheel::Library {

// Runs the body of one function class on an instance of it.
using FunctionBody = void (*)(FunctionTemplate& function);

// One function class's body, found by the class's type name (typeid(Class).name()), which both
// sides spell alike.
struct FunctionBodyEntry {
    const char* className;
    FunctionBody body;
};

// What a module's entry point answers. A module built from other sources than the program is
// refused by its interface number: the classes it works on would not be laid out the same.
struct FamilyBodies {
    uint32_t interfaceVersion;
    const FunctionBodyEntry* entries;
    size_t count;
};

// Raised whenever the classes the modules and the program share change their layout.
inline constexpr uint32_t kFamilyModuleInterface = 1;
// The one symbol a module exports: extern "C" const FamilyBodies* LarkwheelFamilyBodies().
inline constexpr const char* kFamilyModuleEntry = "LarkwheelFamilyBodies";
using FamilyModuleEntry = const FamilyBodies* (*)();

// The module's file name of a family ("larkwheel-email.so"), which lives beside the program; null
// for a family whose bodies are linked into the program.
const char* FamilyModuleFileName(FunctionFamily family);

// A module carries the list of the shared libraries it needs beyond the base system (the C and C++
// runtimes and the loader), which the build wrote into it as a resource of this type and name: one
// full path a line, as the build found the library, least dependent first.
inline constexpr const char16_t* kModuleLibrariesType = u"LIBRARIES";
inline constexpr uint16_t kModuleLibrariesName = 1;

// That list of the module file at `modulePath`; empty when it carries none.
std::vector<std::string> ModuleLibraries(const std::string& modulePath);
// The same, read from the examined module itself.
std::vector<std::string> ModuleLibraries(const Platform::ExaminedCode& module);

// Opens the family's module unless it is open already or failed before. Never throws: a failure is
// remembered and reported by the calls that need the module.
void LoadFamilyModule(FunctionFamily family);

// Runs the body of class `className` of the family on `function`, loading the module first; throws
// the function's own error (Helper::Exception) when the module cannot be loaded or lacks the body.
void RunFamilyBody(FunctionFamily family, const char* className, FunctionTemplate& function);

// Base of a function whose body is in its family's module: the class defines `void Run()` (its
// body, built into the module) in place of Execute.
template <typename Self, FunctionFamily family>
class ModuleFunction : public LibraryFunction<Self> {
public:
    void Execute() final { RunFamilyBody(family, typeid(Self).name(), *this); }
    void PrepareToRun() const final { LoadFamilyModule(family); }
    // A made program needs the family's module beside it (and with it the libraries the module
    // needs, which "Make an EXE" finds listed in the module).
    std::vector<std::u16string> GetDependencyDlls() const override {
        const char* module = FamilyModuleFileName(family);
        return {std::u16string(module, module + std::char_traits<char>::length(module))};
    }
};

// How a module runs a body: as it is (a family over no POCO, whose module then needs none of POCO's
// libraries), or turning POCO's failures into the script's error.
struct PlainBodies {
    template <typename Body>
    static void Run(Body&& body) {
        body();
    }
};
struct PocoBodies {
    template <typename Body>
    static void Run(Body&& body) {
        RunTranslatingPocoFailures(std::forward<Body>(body));
    }
};

// In a module: the table of the bodies of `Functions`, each run through `Runner`, for its entry point.
template <typename Runner, typename... Functions>
const FamilyBodies* BodiesOf() {
    static const FunctionBodyEntry entries[] = {{typeid(Functions).name(), [](FunctionTemplate& function) {
                                                     Runner::Run(
                                                         [&] { static_cast<Functions&>(function).Run(); });
                                                 }}...};
    static const FamilyBodies bodies{kFamilyModuleInterface, entries, sizeof...(Functions)};
    return &bodies;
}

} // namespace Larkwheel::Library

// Defines a module's entry point over the body classes listed, run through `Runner`.
#define LARKWHEEL_FAMILY_MODULE_RUN_BY(Runner, ...)                                                          \
    extern "C" __attribute__((visibility("default"))) const Larkwheel::Library::FamilyBodies*                \
    LarkwheelFamilyBodies() {                                                                                \
        return Larkwheel::Library::BodiesOf<Runner, __VA_ARGS__>();                                          \
    }

// The same for a family over POCO.
#define LARKWHEEL_FAMILY_MODULE(...)                                                                         \
    LARKWHEEL_FAMILY_MODULE_RUN_BY(Larkwheel::Library::PocoBodies, __VA_ARGS__)
