#pragma once

#include <string>

namespace Platform {

// Opens a program, document, folder or URL the way the original shell's "open" did, without ever
// going through a command shell. Texts are UTF-8.
//
// Environment variables in the three texts are expanded (ProcessCommandLine.h); the parameters are
// split into arguments first and each argument is expanded on its own, so a variable's value never
// adds or merges arguments.
// - A path naming an executable file starts that program with the split parameters. A path without
//   "/" is looked up on PATH first and otherwise in the current folder.
// - Any other existing path (a document, a folder) and a URL ("scheme://...", "mailto:...") are
//   handed to xdg-open as its one argument; the parameters are not passed on.
// - `directory` becomes the working folder of the started process ("": the current one).
// - With `wait`, returns when the started process has ended; otherwise at once, and the process is
//   reaped in the background when it ends.
// Answers true with the last error 0 when the process started; false with the last error set
// otherwise (ERROR_FILE_NOT_FOUND for a path that does not exist, ERROR_DIRECTORY for a missing
// working folder, ERROR_NO_ASSOCIATION when a document needs xdg-open and it is not installed).
// An xdg-open that another account could have placed or changed is not started: false with
// ERROR_ACCESS_DENIED, and `refusal` names the file and the reason; without any xdg-open `refusal`
// says that no program to open the target was found (empty otherwise). The opener runs with a PATH
// of only the folders where no one else can put a program (TrustedSearchPath).
bool ShellOpen(const std::string& path, const std::string& parameters, const std::string& directory,
               bool wait, std::string& refusal);

// Hands `target` (an address or a document) to the desktop's opener as ShellOpen does, and returns
// without waiting for it; the opener is reaped in the background. False with `refusal` and the last
// error set as ShellOpen sets them when no opener was started.
bool OpenWithDesktopOpener(const std::string& target, std::string& refusal);

} // namespace Platform
