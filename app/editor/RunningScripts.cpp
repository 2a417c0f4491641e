/*
 * Tracks which scripts currently have a running ScriptRunner, so a second run request for the same
 * script gets the existing runner. Keys are "job:" plus a job id or "file:" plus a path. Entries
 * hold weak references, and Started prunes ended or destroyed runners before recording a new one.
 * Two file keys match when they name the same device and inode.
 */
#include "app/editor/RunningScripts.h"

#include "app/editor/ScriptRunner.h"
#include "helpers/TextConversion.h"
#include "platform/files/FileStamp.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kFilePrefix = u"file:";

bool IsFileKey(const std::u16string& key) {
    return key.compare(0, kFilePrefix.size(), kFilePrefix) == 0;
}

// Whether two keys name one script: the same text, or two names of one file. The files are looked
// at as they are now, since a save replaces a file by another one under the same name.
bool IsSameScript(const std::u16string& a, const std::u16string& b) {
    // Identical keys match even when the file no longer exists.
    if (a == b) {
        return true;
    }
    if (!IsFileKey(a) || !IsFileKey(b)) {
        return false;
    }
    const Platform::FileStamp first = Platform::StampOfFile(WideToUtf8(a.substr(kFilePrefix.size())));
    const Platform::FileStamp second = Platform::StampOfFile(WideToUtf8(b.substr(kFilePrefix.size())));
    // Both files must exist now; a deleted or not-yet-created file matches only its exact key.
    return first.exists && second.exists && first.device == second.device && first.inode == second.inode;
}

} // namespace

std::u16string RunningScripts::KeyOf(const std::u16string& filePath, bool jobMode,
                                     const std::u16string& jobId) {
    // An empty id or path gives an empty key, which never matches a run and is never recorded.
    if (jobMode) {
        return jobId.empty() ? std::u16string() : u"job:" + jobId;
    }
    return filePath.empty() ? std::u16string() : std::u16string(kFilePrefix) + filePath;
}

std::shared_ptr<ScriptRunner> RunningScripts::RunningRunnerOf(const std::u16string& key) const {
    if (key.empty()) {
        return nullptr;
    }
    // Returns the first recorded runner that is still alive and running for the same script.
    for (const Run& run : runs_) {
        std::shared_ptr<ScriptRunner> runner = run.runner.lock();
        if (runner && runner->IsRunning() && IsSameScript(run.key, key)) {
            return runner;
        }
    }
    return nullptr;
}

std::shared_ptr<ScriptRunner> RunningScripts::RunnerFor(const std::u16string& key) {
    if (std::shared_ptr<ScriptRunner> runner = RunningRunnerOf(key)) {
        return runner;
    }
    // A new runner is not tracked until Started is called with it.
    return ScriptRunner::Create();
}

bool RunningScripts::IsRunning(const std::u16string& key) const {
    return RunningRunnerOf(key) != nullptr;
}

void RunningScripts::Started(const std::u16string& key, const std::shared_ptr<ScriptRunner>& runner) {
    // Drops entries whose runner was destroyed or has stopped, so the list holds only live runs.
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(),
                               [](const Run& run) {
                                   std::shared_ptr<ScriptRunner> ran = run.runner.lock();
                                   return !ran || !ran->IsRunning();
                               }),
                runs_.end());
    if (!key.empty()) {
        runs_.push_back({key, runner});
    }
}
