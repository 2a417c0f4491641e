#pragma once

#include <string>
#include <vector>

// Child processes, started without a shell. Paths and arguments are UTF-8.
namespace Platform {

using ProcessId = int;

// The executable file that a program name without "/" names on PATH, or "" when there is none.
std::string FindProgramOnPath(const std::string& name);

// Whether the path names a regular file that this process may execute.
bool IsProgramFile(const std::string& path);

// The path made absolute against the current folder (a child that changes its folder before it
// starts needs absolute paths).
std::string AbsolutePath(const std::string& path);

// Starts the program file `program` (a path; a relative one counts from the current folder) with
// `arguments` after it on its command line, in the working folder `directory` ("" keeps the
// current one), with the environment of this process. The child gets default signal handling and
// none of this process's open files other than standard input, output and error.
// Answers the child's id, or -1 with the last error set (ERROR_DIRECTORY when the folder is missing).
ProcessId StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory);

// Waits until the child has ended and answers its exit code (128 + the signal number when a signal
// ended it).
int WaitForProcess(ProcessId child);

// Lets the child run on by itself; it is reaped in the background when it ends, so it never
// lingers as a zombie.
void DetachProcess(ProcessId child);

} // namespace Platform
