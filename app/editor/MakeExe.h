#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// "Make an EXE": a copy of the runner, vantrell.bin, whose resources are replaced by one resource
// holding the script ("LARKWHEEL", 130, language 1033: the script as UTF-8 with its terminating
// NUL), with the modules and shared libraries the script's functions need copied beside it.
struct MakeExeReport {
    std::u16string text;
    uint32_t icon = 0; // a Platform::MB_ICON* style
};

// Makes the program at `exePath` from the runner in `appFolder` (which ends with a separator) and
// answers what to tell the user. The runner needs no library beyond the base system; beside the
// program go the files the script's functions declare (the modules of the families it calls, the
// libraries of a call) and the libraries each of those modules lists. A file is copied from the
// application folder when it is there, else from where the build found it, else from where the
// running program loaded it. The runner and every file copied are first examined as code is before
// it is loaded (platform/processes/ForeignCode.h): a file another account could have put or changed
// there is not copied, since the copy would be the user's own and run as the user; the report names
// the file and why.
MakeExeReport MakeExecutable(const std::u16string& script, const std::set<std::u16string>& libraries,
                             const std::u16string& appFolder, const std::u16string& exePath);

// The success report for the outcome of each library's copy (true: copied), by name; a library
// refused by the examination has its reason ("/app/libx.so belongs to another user (uid 1001)") in
// `refusals`, which the report adds to its line.
MakeExeReport BuildMakeExeReport(const std::map<std::u16string, bool>& copies,
                                 const std::map<std::u16string, std::u16string>& refusals = {});
