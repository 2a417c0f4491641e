#pragma once

#include <functional>
#include <string>

class JobCommands;
class RunningScripts;
class wxAuiMDIParentFrame;
class wxPrintData;

// What the application hands the script windows it makes: the main frame they are tabs of (which
// also shows the active one's title), the group a script saved as a new job goes to and the job
// commands that save it (with their data context), the print settings all windows share, and the
// application's recent-file list and help book, the runs of the scripts of files and jobs, and
// what is told of a saved document (the copies kept of unsaved work lose its copy).
// The application owns it for the life of its windows.
struct ScriptWindowContext {
    wxAuiMDIParentFrame* mainFrame = nullptr;
    std::function<std::u16string()> groupForNewJobs;
    JobCommands* jobCommands = nullptr;
    wxPrintData* printData = nullptr;
    std::function<void(const std::u16string& path)> addRecentFile;
    std::function<void(const std::u16string& page)> showHelpTopic;
    RunningScripts* runningScripts = nullptr;
    std::function<void()> documentSaved;
};
