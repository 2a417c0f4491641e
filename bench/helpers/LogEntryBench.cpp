// What one helper-log entry costs, and what it is made of: a built-in call's TRACE entry (its
// text made once per function, as the invoke wrapper hands it over; the log's name is watched, so
// an entry is one append), the look at the log's name that an entry makes where the name cannot be
// watched or the watch reported a change (whether the name still leads to the open file, and its
// size), the append itself, and a system call that does nothing, the floor of each of the two. The
// log is written in a temporary folder, where it moves aside every 2 MiB as it does anywhere.
//
//   helper_log_bench [--benchmark_repetitions=5 ...]
#include "helpers/Log.h"
#include "helpers/TextConversion.h"
#include "platform/files/AppendFile.h"
#include "platform/files/FileNameWatch.h"
#include "platform/processes/ThreadId.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace Larkwheel::Helper;

// The text of a call's entry, as the wrapper writes it for String.Length.
const std::string kCallText = "numeric = String.Length(Input As string)";

TempFolder& Folder() {
    static TempFolder folder;
    return folder;
}

void TraceEntryOfACall(benchmark::State& state) {
    Log::Instance().SetNameWatch(state.range(0) != 0);
    Log::Instance().SetLogFile(Utf8ToWide(Folder() / "entries.log"), 0);
    for (auto _ : state) {
        Log::Instance().WriteEntry(LogEntryType::Trace, kCallText);
    }
    Log::Instance().SetNameWatch(true);
}
// 1: the name watched; 0: looked at before every entry, as where it cannot be watched.
BENCHMARK(TraceEntryOfACall)->Arg(1)->Arg(0);

void LookAtTheLogsName(benchmark::State& state) {
    const std::string path = Folder().Write("name.log", "entry\r\n");
    Platform::FileIdentity identity;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::GetPathIdentity(path, identity));
    }
}
BENCHMARK(LookAtTheLogsName);

// What an entry after a change of the name (and the first entry of a thread that takes the watch
// over) pays once: the watch set up anew.
void WatchTheLogsName(benchmark::State& state) {
    const std::string path = Folder().Write("watched.log", "entry\r\n");
    Platform::FileNameWatch watch;
    for (auto _ : state) {
        if (!watch.Watch(path)) {
            state.SkipWithError("the system offers no watch");
            return;
        }
    }
}
BENCHMARK(WatchTheLogsName);

void AppendOneLine(benchmark::State& state) {
    const std::string path = Folder().Write("append.log", "");
    Platform::AppendFile file;
    if (!file.Open(path)) {
        state.SkipWithError("the file cannot be opened");
        return;
    }
    const std::string line =
        "TRACE \t(DLL v.1.0.0.0 ThredID: 4242; 2026-03-09 14:05:07): " + kCallText + "\r\n";
    uint64_t written = 0;
    for (auto _ : state) {
        file.Append(line.data(), line.size());
        // Emptied now and then, so that the file stays the size of a log's.
        if ((written += line.size()) >= 0x200000) {
            state.PauseTiming();
            Folder().Write("append.log", "");
            written = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(AppendOneLine);

void SystemCallThatDoesNothing(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::CurrentThreadId());
    }
}
BENCHMARK(SystemCallThatDoesNothing);

} // namespace

BENCHMARK_MAIN();
