#pragma once

#include "ChildProcess.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace RunnerTest {

// The runner as the build ships it.
std::filesystem::path ShippedRunner();

// The families' modules the build made beside the runner.
std::vector<std::filesystem::path> FamilyModules();

// A stand-alone program made from the shipped runner as "Make an EXE" makes one: the runner
// copied into a folder of its own under a new name with the family modules beside it, its
// resources replaced by the script. The folder goes with the object.
class MadeProgram {
public:
    // The shipped runner under a new name, its placeholder script kept.
    static MadeProgram CopyOfShipped(const std::string& name = "job");
    // With the script as its one resource "LARKWHEEL"/130/1033: UTF-8 followed by a NUL.
    static MadeProgram WithScript(std::u16string_view script, const std::string& name = "job");
    // With exactly these bytes as that resource's data.
    static MadeProgram WithResourceData(const std::string& data, const std::string& name = "job");

    // Replaces the program's resources with the script, as "Make an EXE" does to its copy.
    void SetScript(std::u16string_view script);
    void SetResourceData(const std::string& data);

    MadeProgram(MadeProgram&& other) noexcept;
    ~MadeProgram();

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Folder() const { return path_.parent_path(); }

    struct Run {
        int exitCode = -1;
        std::vector<std::string> boxes; // message box log lines: caption, icon and text, tab-separated
        std::string errorOutput;
    };
    // Runs the program to its end without a display; its message boxes go to a log and answer
    // with their default button.
    Run Start(const std::vector<std::string>& args = {}, std::map<std::string, std::string> env = {}) const;

private:
    explicit MadeProgram(const std::string& name);

    std::filesystem::path root_;
    std::filesystem::path path_;
};

// "caption\ticon\ttext", as a box appears in the message box log.
std::string BoxLine(const std::string& caption, const std::string& icon, const std::string& text);

} // namespace RunnerTest
