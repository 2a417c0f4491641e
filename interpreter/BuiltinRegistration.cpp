/*
 * Keeps two arrays of routines indexed by family enum value: one that registers functions, one
 * that registers properties. Installing a routine writes its slot. Running an array first flags it
 * as run, which makes any later install into that array trip the debug assert. It then calls the
 * installed routines in the order of kFunctionFamilies, skipping empty slots.
 */
#include "interpreter/BuiltinRegistration.h"

#include <cassert>
#include <cstddef>

namespace Larkwheel {

namespace {

struct InstalledRoutines {
    std::array<FamilyRegistration, kFunctionFamilies.size()> functions{};
    std::array<FamilyRegistration, kFunctionFamilies.size()> properties{};
    bool functionsRan = false;
    bool propertiesRan = false;
};

// A function-local static, built on its first call, so installers see the arrays whenever they
// run.
InstalledRoutines& Installed() {
    static InstalledRoutines installed;
    return installed;
}

void RunInOrder(const std::array<FamilyRegistration, kFunctionFamilies.size()>& routines) {
    for (const FunctionFamilyEntry& entry : kFunctionFamilies) {
        FamilyRegistration routine = routines[static_cast<size_t>(entry.family)];
        if (routine != nullptr) {
            routine();
        }
    }
}

} // namespace

void InstallFunctionRegistration(FunctionFamily family, FamilyRegistration registerFunctions) {
    assert(!Installed().functionsRan && "families are installed before the function registry is first used");
    Installed().functions[static_cast<size_t>(family)] = registerFunctions;
}

void InstallPropertyRegistration(FunctionFamily family, FamilyRegistration registerProperties) {
    assert(!Installed().propertiesRan && "families are installed before the property registry is first used");
    Installed().properties[static_cast<size_t>(family)] = registerProperties;
}

void RunFunctionRegistrations() {
    // The flag is set before the routines run, so a routine that installs another function
    // registration trips the assert.
    Installed().functionsRan = true;
    RunInOrder(Installed().functions);
}

void RunPropertyRegistrations() {
    Installed().propertiesRan = true;
    RunInOrder(Installed().properties);
}

} // namespace Larkwheel
