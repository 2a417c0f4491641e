/*
 * Builds a throwaway copy of the shipped runner in a folder of its own, with the family modules
 * beside it, and runs it without a display while collecting its message-box log. The constructor
 * makes root_/out and copies the runner and modules into it. SetResourceData, or SetScript through
 * it, then rewrites the copy's embedded resource. Start runs the copy and reads back the log. The
 * destructor deletes the whole root, and a move hands that duty to the new object.
 */
#include "MadeProgram.h"

#include "helpers/TextConversion.h"
#include "platform/settings/ResourceFile.h"
#include "platform/system/LastError.h"

#include <Poco/TemporaryFile.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace RunnerTest {

namespace {

// A missing file, as when no box was shown, fails to open and yields an empty vector rather than
// throwing.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

fs::path ShippedRunner() {
    return fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "vantrell.bin";
}

std::vector<fs::path> FamilyModules() {
    std::vector<fs::path> modules;
    for (const fs::directory_entry& entry : fs::directory_iterator(ShippedRunner().parent_path())) {
        const std::string name = entry.path().filename().string();
        // rfind at position 0 is a prefix test, so "larkwheel-xml.so" is kept while "vantrell.bin"
        // and "larkwheel-xml.txt" are skipped.
        if (name.rfind("larkwheel-", 0) == 0 && entry.path().extension() == ".so") {
            modules.push_back(entry.path());
        }
    }
    return modules;
}

// The folder's name holds a random part besides the process id, which a later process may get again
// after this one crashed and left its folder behind.
MadeProgram::MadeProgram(const std::string& name)
    : root_(Poco::TemporaryFile::tempName() + "-" + std::to_string(std::random_device()())) {
    fs::create_directories(root_ / "out");
    path_ = root_ / "out" / name;
    fs::copy_file(ShippedRunner(), path_);
    // The libraries the modules need are the system's, where the programs find them too.
    for (const fs::path& module : FamilyModules()) {
        fs::copy_file(module, Folder() / module.filename());
    }
}

MadeProgram::MadeProgram(MadeProgram&& other) noexcept
    : root_(std::move(other.root_)), path_(std::move(other.path_)) {
    // An empty root_ marks the moved-from object, so its destructor deletes nothing and only the
    // new owner removes the folder.
    other.root_.clear();
}

MadeProgram::~MadeProgram() {
    if (!root_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
}

MadeProgram MadeProgram::CopyOfShipped(const std::string& name) {
    return MadeProgram(name);
}

MadeProgram MadeProgram::WithScript(std::u16string_view script, const std::string& name) {
    MadeProgram program(name);
    program.SetScript(script);
    return program;
}

MadeProgram MadeProgram::WithResourceData(const std::string& data, const std::string& name) {
    MadeProgram program(name);
    program.SetResourceData(data);
    return program;
}

void MadeProgram::SetScript(std::u16string_view script) {
    // std::string(1, '\0') appends the terminating NUL, which concatenating a "\0" literal would
    // drop.
    SetResourceData(Larkwheel::Helper::WideToUtf8(script) + std::string(1, '\0'));
}

void MadeProgram::SetResourceData(const std::string& data) {
    if (!Platform::ReplaceResources(path_, {Platform::Resource{u"LARKWHEEL", 130, 1033, data}})) {
        throw std::runtime_error("cannot replace the resources of " + path_.string() + ", error " +
                                 std::to_string(Platform::GetLastError()));
    }
}

MadeProgram::Run MadeProgram::Start(const std::vector<std::string>& args,
                                    std::map<std::string, std::string> env) const {
    // The box log lies outside the program's folder, which the tests inspect.
    fs::path boxLog = root_ / "message-boxes.txt";
    // Removing the old log keeps a repeated Start from reporting the previous run's boxes.
    fs::remove(boxLog);
    // emplace leaves keys the caller already passed untouched, so a caller's own DISPLAY or log
    // path wins.
    env.emplace("LARKWHEEL_MSGBOX_LOG", boxLog.string());
    env.emplace("DISPLAY", "");
    env.emplace("WAYLAND_DISPLAY", "");
    ProcessResult result = RunProcess(path_.string(), args, env);
    if (result.timedOut) {
        throw std::runtime_error(path_.string() + " did not end");
    }
    return Run{result.exitCode, ReadLines(boxLog), result.errorOutput};
}

std::string BoxLine(const std::string& caption, const std::string& icon, const std::string& text) {
    // For example, BoxLine("Report", "information", "done") gives "Report\tinformation\tdone".
    return caption + "\t" + icon + "\t" + text;
}

} // namespace RunnerTest
