#pragma once

#include "platform/processes/ExaminedCode.h"

#include <string>
#include <utility>

namespace Platform {

// A shared object opened at run time by its full path. It stays mapped to the end of the process
// (RTLD_NODELETE): code and objects it made may outlive the handle. Its symbols are bound at once
// (RTLD_NOW), so that a module with a missing dependency fails here instead of at a later call.
//
// Every file of code a program loads at run time is opened here, after the examination of
// ExaminedCode.h: a file that another account could have put or changed where it lies is never
// loaded, and the failure names it and says why. What is loaded is the examined open file itself,
// through the name of its descriptor (/proc/self/fd/N), never what the path leads to later; that
// descriptor stays open for the life of the process, so that its number, by which the loader knows
// the module, never names another file. Where /proc is missing the module is loaded by the path the
// examination resolved, which only this user and root can change.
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
    // Loads the examined file (see ExaminedCode::Open); on failure the result is not open and
    // `failure` gives the loader's message, which names the examined path.
    static LoadableModule Load(ExaminedCode code, std::string& failure);
    // Opens the library of the file name `name` ("libgtk-3.so.0") from the first of the folders the
    // loader searches (LD_LIBRARY_PATH, then the system's library folders) that holds a file of that
    // name, as Open opens it.
    static LoadableModule OpenLibrary(const std::string& name, std::string& failure);

    bool IsOpen() const { return handle_ != nullptr; }
    // The address of the exported `symbol`, or null (with `failure` set) when the module lacks it.
    void* Find(const char* symbol, std::string& failure) const;

private:
    LoadableModule(void* handle, std::string loaderName, std::string path)
        : handle_(handle), loaderName_(std::move(loaderName)), path_(std::move(path)) {}
    void* handle_ = nullptr;
    std::string loaderName_; // what the loader was told, which its messages name
    std::string path_;       // the file examined, which a failure names instead
};

// The full path of `fileName` in the running executable's own folder, as /proc/self/exe names it:
// neither the environment nor the working folder can move it. "" when the executable's path is
// unknown.
std::string PathBesideExecutable(const std::string& fileName);

} // namespace Platform
