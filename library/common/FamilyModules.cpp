#include "library/common/FamilyModules.h"

#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "platform/processes/ExaminedCode.h"
#include "platform/processes/LoadableModule.h"
#include "platform/settings/ResourceFile.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace Larkwheel::Library {

namespace {

// What became of one family's module: opened once, by whichever thread first needs it.
struct FamilyModuleState {
    std::once_flag opening;
    std::vector<Platform::LoadableModule> libraries;
    Platform::LoadableModule module;
    const FamilyBodies* bodies = nullptr;
    std::string failure;
};

std::array<FamilyModuleState, kFunctionFamilies.size()>& States() {
    static std::array<FamilyModuleState, kFunctionFamilies.size()> states;
    return states;
}

// Opens the libraries the examined module needs, least dependent first, each by its full path: the
// copy beside the module (a made program's), else the file where the build found it. Each is then
// found by the loader among the loaded ones when the next library or the module names it, so that
// the loader never looks for it by name in a folder. A library in neither place is left to the
// loader, which looks for it in the system's folders alone (nothing the programs load has a run
// path). False with `failure` set when one of them cannot be opened.
bool OpenLibrariesOf(const Platform::ExaminedCode& module, std::vector<Platform::LoadableModule>& libraries,
                     std::string& failure) {
    const std::filesystem::path folder = std::filesystem::path(module.Path()).parent_path();
    for (const std::string& buildPath : ModuleLibraries(module)) {
        std::error_code error;
        std::string library = (folder / std::filesystem::path(buildPath).filename()).string();
        if (!std::filesystem::exists(std::filesystem::symlink_status(library, error))) {
            library = buildPath;
            if (!std::filesystem::exists(std::filesystem::symlink_status(library, error))) {
                continue;
            }
        }
        // Examined as it is opened: a failure names the file.
        libraries.push_back(Platform::LoadableModule::Open(library, failure));
        if (!libraries.back().IsOpen()) {
            return false;
        }
    }
    return true;
}

// The entry point's table, or null with `failure` set (naming the file).
const FamilyBodies* OpenBodies(FamilyModuleState& state, const std::string& path, std::string& failure) {
    // The module is examined before anything is read from it, and what is read and loaded is the
    // examined file.
    Platform::ExaminedCode examined = Platform::ExaminedCode::Open(path, failure);
    if (!examined.IsOpen() || !OpenLibrariesOf(examined, state.libraries, failure)) {
        return nullptr;
    }
    Platform::LoadableModule& module = state.module;
    module = Platform::LoadableModule::Load(std::move(examined), failure);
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
    state.bodies = OpenBodies(state, path, state.failure);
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

std::vector<std::string> ModuleLibraries(const std::string& modulePath) {
    std::vector<std::string> libraries;
    std::optional<std::string> list =
        Platform::FindResource(modulePath, Platform::ResourceId(kModuleLibrariesType), kModuleLibrariesName);
    std::istringstream lines(list.value_or(std::string()));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            libraries.push_back(line);
        }
    }
    return libraries;
}

std::vector<std::string> ModuleLibraries(const Platform::ExaminedCode& module) {
    std::vector<std::string> libraries;
    std::optional<std::string> list = Platform::FindResource(
        module.Descriptor(), Platform::ResourceId(kModuleLibrariesType), kModuleLibrariesName);
    std::istringstream lines(list.value_or(std::string()));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            libraries.push_back(line);
        }
    }
    return libraries;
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
