#include "library/common/FamilyModules.h"

#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "platform/LoadableModule.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>

namespace Larkwheel::Library {

namespace {

// What became of one family's module: opened once, by whichever thread first needs it.
struct FamilyModuleState {
    std::once_flag opening;
    Platform::LoadableModule module;
    const FamilyBodies* bodies = nullptr;
    std::string failure;
};

std::array<FamilyModuleState, kFunctionFamilies.size()>& States() {
    static std::array<FamilyModuleState, kFunctionFamilies.size()> states;
    return states;
}

// The entry point's table, or null with `failure` set (naming the file).
const FamilyBodies* OpenBodies(Platform::LoadableModule& module, const std::string& path,
                               std::string& failure) {
    module = Platform::LoadableModule::Open(path, failure);
    if (!module.IsOpen()) {
        return nullptr;
    }
    auto entry = reinterpret_cast<FamilyModuleEntry>(module.Find(kFamilyModuleEntry, failure));
    if (entry == nullptr) {
        return nullptr;
    }
    const FamilyBodies* bodies = entry();
    if (bodies == nullptr || bodies->interfaceVersion != kFamilyModuleInterface) {
        failure = path + ": it belongs to another version of the program";
        return nullptr;
    }
    return bodies;
}

void Open(FunctionFamily family, FamilyModuleState& state) {
    const char* fileName = FamilyModuleFileName(family);
    if (fileName == nullptr) {
        state.failure = "the family has no module";
        return;
    }
    std::string path = Platform::PathBesideExecutable(fileName);
    if (path.empty()) {
        state.failure = "the program's own folder is unknown";
        return;
    }
    // The loader's messages name the file.
    state.bodies = OpenBodies(state.module, path, state.failure);
}

FamilyModuleState& LoadedState(FunctionFamily family) {
    FamilyModuleState& state = States()[static_cast<size_t>(family)];
    std::call_once(state.opening, [&] { Open(family, state); });
    return state;
}

} // namespace

const char* FamilyModuleFileName(FunctionFamily family) {
    switch (family) {
    case FunctionFamily::Email:
        return "larkwheel-email.so";
    case FunctionFamily::Ftp:
        return "larkwheel-ftp.so";
    case FunctionFamily::Web:
        return "larkwheel-web.so";
    case FunctionFamily::Zip:
        return "larkwheel-zip.so";
    case FunctionFamily::Xml:
        return "larkwheel-xml.so";
    default:
        return nullptr;
    }
}

void LoadFamilyModule(FunctionFamily family) {
    LoadedState(family);
}

void RunFamilyBody(FunctionFamily family, const char* className, FunctionTemplate& function) {
    const FamilyModuleState& state = LoadedState(family);
    if (state.bodies == nullptr) {
        ThrowFunctionError(function, u"the module of the " + function.GetNamespace() +
                                         u" functions could not be loaded: " +
                                         Helper::Utf8ToWide(state.failure));
    }
    for (size_t index = 0; index < state.bodies->count; ++index) {
        const FunctionBodyEntry& entry = state.bodies->entries[index];
        if (std::strcmp(entry.className, className) == 0) {
            entry.body(function);
            return;
        }
    }
    ThrowFunctionError(function,
                       u"the module of the " + function.GetNamespace() +
                           u" functions lacks this function; it belongs to another version of the program.");
}

} // namespace Larkwheel::Library
