#include "platform/processes/LoadableModule.h"

#include "platform/processes/ModulePaths.h"

#include <dlfcn.h>
#include <utility>

namespace Platform {

namespace {

std::string LoaderMessage() {
    const char* message = dlerror();
    return message != nullptr ? message : "unknown failure of the dynamic loader";
}

} // namespace

LoadableModule::~LoadableModule() {
    if (handle_ != nullptr) {
        // With RTLD_NODELETE this only drops the reference: the code stays mapped.
        dlclose(handle_);
    }
}

LoadableModule::LoadableModule(LoadableModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

LoadableModule& LoadableModule::operator=(LoadableModule&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

LoadableModule LoadableModule::Open(const std::string& path, std::string& failure) {
    if (path.empty() || path.front() != '/') {
        failure = "not an absolute path: '" + path + "'";
        return {};
    }
    // RTLD_LOCAL: the module's own symbols stay out of the global scope of later modules.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        failure = LoaderMessage();
        return {};
    }
    return LoadableModule(handle);
}

void* LoadableModule::Find(const char* symbol, std::string& failure) const {
    if (handle_ == nullptr) {
        failure = "the module is not open";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) {
        failure = LoaderMessage();
    }
    return address;
}

std::string PathBesideExecutable(const std::string& fileName) {
    std::string executable = GetExecutablePath();
    size_t slash = executable.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return executable.substr(0, slash + 1) + fileName;
}

} // namespace Platform
