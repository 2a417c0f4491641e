#pragma once

#include <string>

// The two folders the program reads beside its own settings. AppFolder and DataFolder are written
// by whatever installs Larkwheel; where they are absent, the program uses what a build or a
// per-user installation on Linux has: the folder of the running program, and the scheduler
// service's default data folder.

// The folder with the program's files (help book, vantrell.bin, the libraries made programs need),
// with its trailing separator.
std::u16string ApplicationFolder();

// The scheduler service's data folder ("Settings.xml", the samples), with its trailing separator:
// DataFolder, else the folder the running service of the program's channels published at its start
// (Scheduler::PublishDataFolder; found with or without $XDG_RUNTIME_DIR on either side), else $XDG_DATA_HOME/Larkwheel (or ~/.local/share/Larkwheel), where
// the service keeps its data unless it is told otherwise; "" when none of them can be told.
std::u16string SchedulerDataFolder();
