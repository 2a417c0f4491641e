#pragma once

#include <map>
#include <memory>
#include <string>

class ScriptRunner;

// The runs of the scripts of files and jobs, by the file or the job: a document runs once at a
// time, also when its windows were closed while its run went on and the file or job was opened
// again. A document opened then shares the runner of that run, so its Run stays disabled and a
// second start is refused until the run ends. UI thread only.
class RunningScripts {
public:
    // The key of a file's or a job's script ("" for an untitled script, which no one can open
    // again).
    static std::u16string KeyOf(const std::u16string& filePath, bool jobMode, const std::u16string& jobId);

    // The runner for a document of `key`: the one of a run of the same key that has not ended,
    // else a new one.
    std::shared_ptr<ScriptRunner> RunnerFor(const std::u16string& key);
    // Whether a run of `key` has not ended.
    bool IsRunning(const std::u16string& key) const;
    // Records that `runner` started a run of `key`.
    void Started(const std::u16string& key, const std::shared_ptr<ScriptRunner>& runner);

private:
    std::map<std::u16string, std::weak_ptr<ScriptRunner>> runs_;
};
