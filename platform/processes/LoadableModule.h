#pragma once

#include <string>

namespace Platform {

// A shared object opened at run time by its full path. It stays mapped to the end of the process
// (RTLD_NODELETE): code and objects it made may outlive the handle. Its symbols are bound at once
// (RTLD_NOW), so that a module with a missing dependency fails here instead of at a later call.
//
// Every file of code a program loads at run time is opened here, after the examination of
// ForeignCode.h: a file that another account could have put or changed where it lies is never
// loaded, and the failure names it and says why.
class LoadableModule {
public:
    LoadableModule() = default;
    ~LoadableModule();
    LoadableModule(LoadableModule&& other) noexcept;
    LoadableModule& operator=(LoadableModule&& other) noexcept;
    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // Opens the module at the absolute `path`; on failure the result is not open and `failure` says
    // why: the path and the examination's reason, or the loader's message. A relative path is
    // refused: it would be searched for.
    static LoadableModule Open(const std::string& path, std::string& failure);
    // Opens the library of the file name `name` ("libgtk-3.so.0") from the first of the folders the
    // loader searches (LD_LIBRARY_PATH, then the system's library folders) that holds a file of that
    // name, as Open opens it.
    static LoadableModule OpenLibrary(const std::string& name, std::string& failure);

    bool IsOpen() const { return handle_ != nullptr; }
    // The address of the exported `symbol`, or null (with `failure` set) when the module lacks it.
    void* Find(const char* symbol, std::string& failure) const;

private:
    explicit LoadableModule(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

// The full path of `fileName` in the running executable's own folder, as /proc/self/exe names it:
// neither the environment nor the working folder can move it. "" when the executable's path is
// unknown.
std::string PathBesideExecutable(const std::string& fileName);

} // namespace Platform
