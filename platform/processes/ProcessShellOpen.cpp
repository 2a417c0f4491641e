/*
 * Opens a path, URL or document without a command shell. URLs and existing files that are not
 * programs go to xdg-open, found on PATH, as its single argument. Executable files are started
 * directly, with the parameters split into arguments before each argument is expanded. ShellOpen
 * expands the path and the folder, calls Start, then waits for the child or detaches it;
 * OpenWithDesktopOpener always uses the opener and always detaches. The internal helpers signal
 * failure with -1 and the last error set, and each public entry clears `refusal` first, so it
 * holds only the current call's reason.
 */
#include "platform/processes/ProcessShellOpen.h"

#include "platform/processes/Process.h"
#include "platform/processes/ProcessCommandLine.h"
#include "platform/system/LastError.h"

#include <sys/stat.h>

namespace Platform {

namespace {

// "https://...", "file:///...", "mailto:...": a scheme of letters, digits, "+", "-" and ".".
bool IsUrl(const std::string& text) {
    // The scheme is everything before the first colon, so a text with no colon, or one starting
    // with a colon, is treated as a path.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
            return false;
        }
    }
    // A valid scheme alone is not enough. It must be followed by "://", or the whole prefix must
    // be exactly "mailto:" (case-sensitive), so a path such as "notes:draft" stays a path.
    return text.compare(colon, 3, "://") == 0 || text.compare(0, colon + 1, "mailto:") == 0;
}

// Returns the opener's process id, or -1. `refusal` is written here only when no opener is found
// on PATH.
ProcessId OpenWithDesktop(const std::string& target, const std::string& directory, std::string& refusal) {
    std::string opener = FindProgramOnPath("xdg-open");
    if (opener.empty()) {
        refusal = "no program to open '" + target +
                  "' was found: the desktop's opener, xdg-open, is in none of the PATH's folders";
        SetLastError(kErrorNoAssociation);
        return -1;
    }
    // The opener is the system's choice, not the script's: examined before it starts. It starts the
    // program that opens the target by its name, so it looks for it only where no one else can put
    // a program.
    return StartOwnProgramOnTrustedPath(opener, {target}, directory, refusal);
}

// Returns the started child's id, or -1 with the last error set. The parameters reach the child
// only on the program branch.
ProcessId Start(const std::string& path, const std::string& parameters, const std::string& directory,
                std::string& refusal) {
    if (path.empty()) {
        SetLastError(kErrorFileNotFound);
        return -1;
    }
    if (IsUrl(path)) {
        return OpenWithDesktop(path, directory, refusal);
    }
    std::string file = path;
    // A bare name is looked up on PATH first. If it is not found there, it is kept as given, and
    // stat resolves it against the current working folder, not against `directory`.
    if (path.find('/') == std::string::npos) {
        if (std::string onPath = FindProgramOnPath(path); !onPath.empty()) {
            file = onPath;
        }
    }
    struct stat status {};
    // A missing file maps its errno (for example ENOENT) to the last error, and nothing is
    // started.
    if (::stat(file.c_str(), &status) != 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    if (!IsProgramFile(file)) {
        // The path is made absolute because the opener runs in `directory`, where a relative path
        // would name a different file. The parameters are dropped on this branch.
        return OpenWithDesktop(AbsolutePath(file), directory, refusal);
    }
    // Splitting comes before expansion, so a variable whose value is "a b" stays inside one
    // argument instead of adding a second one.
    std::vector<std::string> arguments = SplitCommandLine(parameters);
    for (std::string& argument : arguments) {
        argument = ExpandEnvironmentVariables(argument);
    }
    return StartProcess(file, arguments, directory);
}

} // namespace

bool ShellOpen(const std::string& path, const std::string& parameters, const std::string& directory,
               bool wait, std::string& refusal) {
    refusal.clear();
    // Only the path and the folder are expanded here. Start expands the parameters per argument
    // after splitting them.
    ProcessId child =
        Start(ExpandEnvironmentVariables(path), parameters, ExpandEnvironmentVariables(directory), refusal);
    if (child < 0) {
        return false;
    }
    if (wait) {
        WaitForProcess(child);
    } else {
        DetachProcess(child);
    }
    // Setting the last error to 0 lets callers read 0 after success, even if a helper set it
    // earlier in the call.
    SetLastError(0);
    return true;
}

bool OpenWithDesktopOpener(const std::string& target, std::string& refusal) {
    refusal.clear();
    // An empty directory starts the opener in the current working folder.
    const ProcessId child = OpenWithDesktop(target, "", refusal);
    if (child < 0) {
        return false;
    }
    DetachProcess(child);
    SetLastError(0);
    return true;
}

} // namespace Platform
