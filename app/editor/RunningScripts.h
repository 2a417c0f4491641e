#pragma once

#include <memory>
#include <string>
#include <vector>

class ScriptRunner;

// The runs of the scripts of files and jobs, by the file or the job: a document runs once at a
// time, also when its windows were closed while its run went on and the file or job was opened
// again, and also when the file was opened by another name (a symbolic or a hard link, another
// spelling of its folder). A document opened then shares the runner of that run, so its Run stays
// disabled and a second start is refused until the run ends. UI thread only.
class RunningScripts {
public:
    // The key of a file's or a job's script ("" for an untitled script, which no one can open
    // again).
    static std::u16string KeyOf(const std::u16string& filePath, bool jobMode, const std::u16string& jobId);

    // The runner for a document of `key`: the one of a run of the same script that has not ended,
    // else a new one.
    std::shared_ptr<ScriptRunner> RunnerFor(const std::u16string& key);
    // Whether a run of the script of `key` has not ended.
    bool IsRunning(const std::u16string& key) const;
    // Records that `runner` started a run of `key`; runs that have ended are forgotten.
    void Started(const std::u16string& key, const std::shared_ptr<ScriptRunner>& runner);

private:
    struct Run {
        std::u16string key;
        std::weak_ptr<ScriptRunner> runner;
    };

    // The runner of a run of the same script as `key` that has not ended, or null.
    std::shared_ptr<ScriptRunner> RunningRunnerOf(const std::u16string& key) const;

    std::vector<Run> runs_;
};
