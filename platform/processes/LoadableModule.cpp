#include "platform/processes/LoadableModule.h"

#include "platform/processes/ModulePaths.h"

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace Platform {

namespace {

std::string LoaderMessage() {
    const char* message = dlerror();
    return message != nullptr ? message : "unknown failure of the dynamic loader";
}

// The folders the loader searches for a library the program names without a folder, in its order:
// LD_LIBRARY_PATH's, then the system's own.
std::vector<std::string> LibraryFolders() {
    std::vector<std::string> folders;
    const std::unique_ptr<void, int (*)(void*)> program(dlopen(nullptr, RTLD_NOW), &dlclose);
    Dl_serinfo size{};
    if (program == nullptr || dlinfo(program.get(), RTLD_DI_SERINFOSIZE, &size) != 0) {
        return folders;
    }
    const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
        static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
    if (info == nullptr || dlinfo(program.get(), RTLD_DI_SERINFOSIZE, info.get()) != 0 ||
        dlinfo(program.get(), RTLD_DI_SERINFO, info.get()) != 0) {
        return folders;
    }
    for (unsigned int index = 0; index < info->dls_cnt; ++index) {
        folders.emplace_back(info->dls_serpath[index].dls_name);
    }
    return folders;
}

// The loader's message with the name it was given replaced by the path that name stands for.
std::string WithPathFor(std::string message, const std::string& name, const std::string& path) {
    if (name.empty() || name == path) {
        return message;
    }
    for (size_t at = message.find(name); at != std::string::npos; at = message.find(name, at + path.size())) {
        message.replace(at, name.size(), path);
    }
    return message;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

} // namespace

LoadableModule::~LoadableModule() {
    if (handle_ != nullptr) {
        // With RTLD_NODELETE this only drops the reference: the code stays mapped.
        dlclose(handle_);
    }
}

LoadableModule::LoadableModule(LoadableModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), loaderName_(std::move(other.loaderName_)),
      path_(std::move(other.path_)) {}

LoadableModule& LoadableModule::operator=(LoadableModule&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
        handle_ = std::exchange(other.handle_, nullptr);
        loaderName_ = std::move(other.loaderName_);
        path_ = std::move(other.path_);
    }
    return *this;
}

LoadableModule LoadableModule::Open(const std::string& path, std::string& failure) {
    if (path.empty() || path.front() != '/') {
        failure = "not an absolute path: '" + path + "'";
        return {};
    }
    ExaminedCode code = ExaminedCode::Open(path, failure);
    if (!code.IsOpen()) {
        return {};
    }
    return Load(std::move(code), failure);
}

LoadableModule LoadableModule::Load(ExaminedCode code, std::string& failure) {
    failure.clear();
    const std::string descriptorName = code.DescriptorName();
    const std::string& name = descriptorName.empty() ? code.Resolved() : descriptorName;
    // RTLD_LOCAL: the module's own symbols stay out of the global scope of later modules.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        failure = WithPathFor(LoaderMessage(), name, code.Path());
        return {};
    }
    // The loader may know the module by this name: it is never closed, so it never names another.
    if (!descriptorName.empty()) {
        code.Release();
    }
    return LoadableModule(handle, name, code.Path());
}

LoadableModule LoadableModule::OpenLibrary(const std::string& name, std::string& failure) {
    for (const std::string& folder : LibraryFolders()) {
        if (const std::string path = folder + "/" + name; Exists(path)) {
            return Open(path, failure);
        }
    }
    failure = name + " is in none of the folders the loader searches";
    return {};
}

void* LoadableModule::Find(const char* symbol, std::string& failure) const {
    if (handle_ == nullptr) {
        failure = "the module is not open";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) {
        failure = WithPathFor(LoaderMessage(), loaderName_, path_);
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
