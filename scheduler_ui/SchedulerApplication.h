#pragma once

#include <string>

// What the front end asks of the application object; the main program's application implements
// it.
class SchedulerApplication {
public:
    virtual ~SchedulerApplication() = default;
    // Opens the stored script of the job in the script editor.
    virtual void OpenJobSyntax(const std::u16string& jobId) = 0;
};
