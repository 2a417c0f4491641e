#pragma once

#include <memory>

// How a desktop program hears that its session ends (SIGTERM at a logout or from systemd, SIGHUP
// when its terminal closes, SIGINT from Ctrl+C in that terminal) without doing anything inside the
// signal handler: the handler only writes the signal's number into a pipe, and the program's main
// loop, which watches the pipe's reading end, does the work. So the work runs on the thread of the
// main loop, also while a dialog's nested loop runs, and may do whatever that thread may do.
namespace Platform {

class EndOfSessionSignals {
public:
    // Installs the handlers of the three signals; null, with the last error set, when the pipe
    // cannot be made. One at a time in a process; the default actions are back when it goes.
    static std::unique_ptr<EndOfSessionSignals> Install();
    ~EndOfSessionSignals();
    EndOfSessionSignals(const EndOfSessionSignals&) = delete;
    EndOfSessionSignals& operator=(const EndOfSessionSignals&) = delete;

    // The descriptor the main loop watches: readable once a signal came. Not blocking, closed in
    // programs this one starts.
    int ReadDescriptor() const { return readEnd_; }
    // The first signal that came and has not been taken, or 0 when none has.
    int Take();

private:
    EndOfSessionSignals(int readEnd, int writeEnd) : readEnd_(readEnd), writeEnd_(writeEnd) {}

    int readEnd_;
    int writeEnd_;
};

} // namespace Platform
