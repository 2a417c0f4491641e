#pragma once

#include <string>

namespace Platform {

// A file of code (a program the system chooses to start, a module or library to load, a runner or
// module to copy to run), opened once and examined through that open descriptor, so that what was
// examined is what is started, loaded or copied: nothing opens the name a second time, where another
// account could have put another file meanwhile. The path is walked as ForeignCodeFault walks it;
// the file the walk ends on is then opened without following a link, and the descriptor must stand
// for that very file, a regular file of this user or root that no one else may write. A file that
// is not there is refused like any other fault.
class ExaminedCode {
public:
    ExaminedCode() = default;
    ~ExaminedCode();
    ExaminedCode(ExaminedCode&& other) noexcept;
    ExaminedCode& operator=(ExaminedCode&& other) noexcept;
    ExaminedCode(const ExaminedCode&) = delete;
    ExaminedCode& operator=(const ExaminedCode&) = delete;

    // Opens and examines the file at `path` (a relative path counts from the current folder). When
    // it is refused the result is not open, `refusal` names the file and the reason ("<path> belongs
    // to another user (uid 1001)", "<path> cannot be examined (No such file or directory)") and the
    // last error is set (ERROR_ACCESS_DENIED, or the system's code when the file cannot be reached).
    static ExaminedCode Open(const std::string& path, std::string& refusal);

    bool IsOpen() const { return descriptor_ >= 0; }
    // Never one of the standard descriptors, so that a child's standard streams never take its
    // place; closed in programs this process starts.
    int Descriptor() const { return descriptor_; }
    // The path examined, made absolute, as messages name the file.
    const std::string& Path() const { return path_; }
    // The file itself, every link on the way resolved: where the folder checks keep it the user's own.
    const std::string& Resolved() const { return resolved_; }
    // Whether the file starts with "#!": such a script is read by its interpreter through the name
    // of its descriptor.
    bool IsScript() const;
    // A name of the open descriptor itself ("/proc/self/fd/N") by which it can be opened again or
    // loaded; "" where /proc is not mounted.
    std::string DescriptorName() const;
    // Hands the descriptor over to the caller, who closes it; the object is closed then.
    int Release();

private:
    void Close();

    int descriptor_ = -1;
    std::string path_;
    std::string resolved_;
};

} // namespace Platform
