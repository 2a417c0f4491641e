/*
 * Keeps encoded copies of the modified documents in a recovery folder, rewritten by a five-minute
 * timer and again when an end-of-session signal arrives through a pipe watched by every event
 * loop; the process then ends. The constructor makes the folder, installs the signals and starts
 * the timer. At start-up OfferLeftCopies reopens or removes what ended programs left, and Discard
 * removes this program's folder at a normal end.
 */
#include "app/application/SessionKeeper.h"

#include "helpers/Log.h"
#include "helpers/TextConversion.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/files/RecoveryFolder.h"
#include "platform/processes/EndOfSessionSignals.h"
#include "wx_common/MessageBoxes.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Five minutes in milliseconds: 5 × 60 × 1000 = 300000.
constexpr int kAutosaveMilliseconds = 5 * 60 * 1000;

void LogWarning(const std::string& text) {
    Larkwheel::Helper::Log::Instance().WriteEntry(Larkwheel::Helper::LogEntryType::Warning, text);
}

std::u16string CopyName(const DocumentCopy& copy) {
    return copy.kind == DocumentCopy::Kind::Job ? copy.title + u" (job)" : copy.title;
}

std::u16string OfferText(const std::vector<DocumentCopy>& copies) {
    std::u16string names;
    for (const DocumentCopy& copy : copies) {
        names += u"\n    " + CopyName(copy);
    }
    return u"Larkwheel ended before these documents were saved:\n" + names +
           u"\n\nDo you want to open them again? No discards them.";
}

} // namespace

// Hears the signals' pipe in every event loop, the nested loops of dialogs and boxes among them.
class SessionKeeper::SignalHandler : public wxEventLoopSourceHandler {
public:
    explicit SignalHandler(SessionKeeper& keeper) : keeper_(keeper) {}
    void OnReadWaiting() override {
        // A zero from Take is treated as no signal and ignored.
        if (const int signal = keeper_.signals_->Take(); signal != 0) {
            keeper_.EndAfterSignal(signal);
        }
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    SessionKeeper& keeper_;
};

SessionKeeper::SessionKeeper(const std::string& root, CollectCopies collect, std::function<void()> beforeEnd)
    : collect_(std::move(collect)), beforeEnd_(std::move(beforeEnd)), root_(root) {
    std::string fault;
    // An empty root makes no folder; every later keep and discard then does nothing and only the
    // warning remains.
    folder_ = root.empty() ? nullptr : Platform::RecoveryFolder::Create(root, fault);
    if (!folder_) {
        LogWarning("Unsaved documents cannot be kept at the end of the session: " +
                   (fault.empty() ? std::string("there is no home folder.") : fault));
    }
    signals_ = Platform::EndOfSessionSignals::Install();
    if (signals_) {
        handler_ = std::make_unique<SignalHandler>(*this);
        // The source exists only when the signals could be installed; otherwise no signal ever
        // reaches EndAfterSignal.
        source_ =
            wxEventLoopBase::AddSourceForFD(signals_->ReadDescriptor(), handler_.get(), wxEVENT_SOURCE_INPUT);
    }
    autosave_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { KeepCopies(); });
    autosave_.Start(kAutosaveMilliseconds);
}

SessionKeeper::~SessionKeeper() {
    autosave_.Stop();
    // The source is deleted before signals_, so the loop stops watching the descriptor before the
    // pipe behind it goes; deleting a null source does nothing.
    delete source_; // stops watching the pipe
    signals_.reset();
}

void SessionKeeper::KeepCopies() {
    if (!folder_) {
        return;
    }
    std::vector<DocumentCopy> copies = collect_();
    if (copies.empty() && !copiesKept_) {
        return; // nothing kept, nothing to keep
    }
    std::vector<std::string> encoded;
    for (const DocumentCopy& copy : copies) {
        encoded.push_back(copy.Encode());
    }
    if (!folder_->Keep(encoded)) {
        LogWarning("The copies of the unsaved documents cannot be written to " + folder_->Path() + ".");
    }
    // Remembered so that a later empty collection still rewrites the folder: with copies kept and
    // every document saved since, Keep gets an empty list and the flag drops to false.
    copiesKept_ = !copies.empty();
}

void SessionKeeper::DocumentSaved() {
    if (copiesKept_) {
        KeepCopies();
    }
}

void SessionKeeper::Discard() {
    autosave_.Stop();
    if (folder_) {
        folder_->Remove();
        folder_.reset();
    }
}

void SessionKeeper::EndAfterSignal(int signal) {
    autosave_.Stop();
    // The count comes from a collection of its own taken before KeepCopies, and is 0 without a
    // folder even when documents are modified, matching what was kept.
    const size_t documents = folder_ ? collect_().size() : 0;
    KeepCopies();
    if (beforeEnd_) {
        beforeEnd_();
    }
    LogWarning("Larkwheel ends at signal " + std::to_string(signal) + "; " + std::to_string(documents) +
               " unsaved document(s) kept" + (folder_ ? " in " + folder_->Path() : std::string()) + ".");
    // _Exit runs no static destructors or atexit handlers, so the stdio buffers are flushed by
    // hand first; the status follows the shell's 128 + signal rule, e.g. 143 for SIGTERM (15).
    std::fflush(nullptr);
    std::_Exit(128 + signal);
}

void SessionKeeper::OfferLeftCopies(const std::function<void(const DocumentCopy&)>& open) {
    // Without a root there is nowhere left folders could be, so nothing is offered or removed.
    if (root_.empty()) {
        return;
    }
    std::vector<std::unique_ptr<Platform::RecoveryFolder>> left =
        Platform::RecoveryFolder::TakeLeftFolders(root_);
    std::vector<DocumentCopy> copies;
    for (const std::unique_ptr<Platform::RecoveryFolder>& folder : left) {
        if (folder_ && folder->Path() == folder_->Path()) {
            continue; // never this program's own
        }
        for (const std::string& bytes : folder->Read()) {
            // A copy that does not decode is dropped without a word, and its folder is still
            // removed below.
            if (std::optional<DocumentCopy> copy = DocumentCopy::Decode(bytes)) {
                copies.push_back(std::move(*copy));
            }
        }
    }
    if (!copies.empty()) {
        const Platform::MessageBoxAnswer answer =
            ShowWindowMessage(OfferText(copies), Platform::MB_YESNO | Platform::MB_ICONQUESTION);
        if (answer == Platform::IDYES) {
            for (const DocumentCopy& copy : copies) {
                open(copy);
            }
            KeepCopies(); // this program's own now, before the folders they came from go
        } else if (answer != Platform::IDNO) {
            return; // no answer: the copies wait for the next start
        }
    }
    // Reached after Yes, after No, or when no copy decoded: the folders of ended programs go, and
    // this program's own stays.
    for (const std::unique_ptr<Platform::RecoveryFolder>& folder : left) {
        if (!folder_ || folder->Path() != folder_->Path()) {
            folder->Remove();
        }
    }
}
