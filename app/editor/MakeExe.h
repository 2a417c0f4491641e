#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// "Make an EXE": a copy of the runner, vantrell.bin, whose resources are replaced by one resource
// holding the script ("LARKWHEEL", 130, language 1033: the script as UTF-8 with its terminating
// NUL), with the shared libraries the script's functions need copied beside it.
struct MakeExeReport {
    std::u16string text;
    uint32_t icon = 0; // a Platform::MB_ICON* style
};

// Makes the program at `exePath` from the runner in `appFolder` (which ends with a separator) and
// answers what to tell the user. Beside the program go the shared libraries the runner needs (the
// manifest vantrell.libraries beside the runner names them) and those the script's functions
// declare. A library is copied from the application folder when it is there, else from where the
// build found it, else from where the running program loaded it.
MakeExeReport MakeExecutable(const std::u16string& script, const std::set<std::u16string>& libraries,
                             const std::u16string& appFolder, const std::u16string& exePath);

// The success report for the outcome of each library's copy (true: copied), by name.
MakeExeReport BuildMakeExeReport(const std::map<std::u16string, bool>& copies);
