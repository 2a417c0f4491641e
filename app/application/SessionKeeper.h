#pragma once

#include "app/application/DocumentCopy.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxEventLoopSource;
namespace Platform {
class EndOfSessionSignals;
class RecoveryFolder;
} // namespace Platform

// Keeps the user's unsaved work when the session ends under the program (SIGTERM at a logout or
// from systemd, SIGHUP from a closed terminal, SIGINT from Ctrl+C): the main loop hears the signal
// (also inside a dialog's or a box's nested loop), the copies of every modified document go to
// this program's recovery folder, what must be written before the end is written, and the program
// ends without a question. Every five minutes the copies are also kept, so that less is lost when
// the program cannot hear its end (SIGKILL, a crash). A normal end removes them.
//
// The next start offers the copies that ended programs left; a running program's copies are
// neither offered nor removed (its folder is locked while it runs).
class SessionKeeper {
public:
    using CollectCopies = std::function<std::vector<DocumentCopy>()>;

    // `root`: the recovery folder (Platform::DefaultRecoveryRoot()). `collect` gives the copies of
    // the modified documents now; `beforeEnd` writes what must be written before the program ends
    // at a signal (the recent-file list).
    SessionKeeper(const std::string& root, CollectCopies collect, std::function<void()> beforeEnd);
    ~SessionKeeper();
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // Asks whether to open the copies that ended programs left, and opens each through `open`
    // when the user says Yes; No discards them; a box closed without an answer leaves them for the
    // next start.
    void OfferLeftCopies(const std::function<void(const DocumentCopy&)>& open);

    // Writes the copies of the modified documents now (the set kept before goes).
    void KeepCopies();
    // A document was saved: its copy, if one is kept, goes now rather than at the next autosave.
    void DocumentSaved();
    // At a normal end: this program's copies go.
    void Discard();
    // What a signal leads to: the copies kept, `beforeEnd` run, and the process ended.
    [[noreturn]] void EndAfterSignal(int signal);

private:
    class SignalHandler;

    CollectCopies collect_;
    std::function<void()> beforeEnd_;
    std::unique_ptr<Platform::RecoveryFolder> folder_;
    std::string root_;
    std::unique_ptr<Platform::EndOfSessionSignals> signals_;
    std::unique_ptr<SignalHandler> handler_;
    wxEventLoopSource* source_ = nullptr;
    wxTimer autosave_;
    bool copiesKept_ = false; // the folder holds copies (an autosave wrote some)
};
