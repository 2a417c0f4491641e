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
// running program loaded it.
MakeExeReport MakeExecutable(const std::u16string& script, const std::set<std::u16string>& libraries,
                             const std::u16string& appFolder, const std::u16string& exePath);

// The success report for the outcome of each library's copy (true: copied), by name.
MakeExeReport BuildMakeExeReport(const std::map<std::u16string, bool>& copies);
