#include "app/editor/RunningScripts.h"

#include "app/editor/ScriptRunner.h"

std::u16string RunningScripts::KeyOf(const std::u16string& filePath, bool jobMode,
                                     const std::u16string& jobId) {
    if (jobMode) {
        return jobId.empty() ? std::u16string() : u"job:" + jobId;
    }
    return filePath.empty() ? std::u16string() : u"file:" + filePath;
}

std::shared_ptr<ScriptRunner> RunningScripts::RunnerFor(const std::u16string& key) {
    if (!key.empty()) {
        auto run = runs_.find(key);
        if (run != runs_.end()) {
            if (std::shared_ptr<ScriptRunner> runner = run->second.lock(); runner && runner->IsRunning()) {
                return runner;
            }
            runs_.erase(run); // that run has ended
        }
    }
    return ScriptRunner::Create();
}

bool RunningScripts::IsRunning(const std::u16string& key) const {
    auto run = runs_.find(key);
    if (key.empty() || run == runs_.end()) {
        return false;
    }
    std::shared_ptr<ScriptRunner> runner = run->second.lock();
    return runner && runner->IsRunning();
}

void RunningScripts::Started(const std::u16string& key, const std::shared_ptr<ScriptRunner>& runner) {
    if (!key.empty()) {
        runs_[key] = runner;
    }
}
