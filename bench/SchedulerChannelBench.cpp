// Round trips through the scheduler channel (connection, request and result documents, shared
// memory, the service in its own process) against the same statements run directly on SQLite in
// this process, side by side with their ratio; an exchange that carries no statement; the two ways
// the client can read a result document; and the peak memory of both sides for a large result and
// a large batch.
//
// The round trips run twice: on the machine as it is, and with a processor hog beside them (a
// busy loop on every processor, as `stress-ng --cpu <processors>` makes), where a hand-off can no
// longer count on a free processor. Each figure is the median of the repetitions (5 unless
// --benchmark_repetitions says otherwise); each table gives the load average when it was made.
#include "data/ResultDocumentReader.h"
#include "data/SchedulerException.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/Transaction.h"
#include "helpers/TextConversion.h"
#include "service/core/SchedulerDatabase.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kHugeRows = 100000;
constexpr int kStatements = 1000;
// A batch of about 30 MB: statements of 10 000 characters each.
constexpr int kBatchStatements = 3000;
constexpr size_t kBatchText = 10000;

const char* const kOneRowSelect = "SELECT * FROM DataObjectVersions WHERE DataObjectName='Jobs'";
const char* const kManyRowSelect = "SELECT * FROM JobInstances LIMIT 10000";
const char* const kHugeRowSelect = "SELECT * FROM JobInstances";
const char kEmptyRequest[] = "<request/>"; // with its NUL: a request without statements

std::string UpdateStatement(int setting, int64_t value) {
    return "UPDATE Settings SET SettingValue='" + std::to_string(value) + "' WHERE SettingID='S" +
           std::to_string(setting) + "'";
}

// The rows both sides read: one job with 10 000 runs, and 1 000 settings to update.
std::vector<std::string> FillStatements() {
    std::vector<std::string> statements{"INSERT INTO Jobs(JobID,JobName,IsActive) VALUES ('J','Job',1)"};
    for (int i = 0; i < kHugeRows; ++i) {
        statements.push_back(
            "INSERT INTO JobInstances(JobInstanceID,JobID,StartedAt,FinishedAt,JobInstanceStatus,"
            "JobInstanceStatusDescription) VALUES ('I" +
            std::to_string(i) + "','J'," + std::to_string(1700000000 + i) + "," +
            std::to_string(1700000060 + i) + ",3,'Finished without error.')");
    }
    for (int i = 0; i < kStatements; ++i) {
        statements.push_back("INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('S" +
                             std::to_string(i) + "','Setting" + std::to_string(i) + "','0')");
    }
    return statements;
}

// Runs one statement the way the service does (prepare, step, every value as text, finalize).
size_t RunDirect(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    size_t rows = 0;
    std::vector<std::string> values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            values.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, i)));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(values.data());
    return rows;
}

// The service and a connection to it, and a database of the same schema and rows for the direct
// runs, made once for all benchmarks.
struct Bench {
    Bench() : service(folder / "service", instance) {
        auto names = Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance));
        channel = std::make_unique<DataManager::SharedMemSqliteConnection>(
            std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                           names.clientEvent));
        std::unique_ptr<DataManager::Transaction> fill(channel->BeginTransaction());
        fill->Begin();
        for (const std::string& statement : FillStatements()) {
            channel->Execute(Utf8ToWide(statement));
        }
        fill->Commit();

        std::string directPath = folder / "direct.sqlite";
        SchedulerService::SchedulerDatabase(directPath, SchedulerService::DatabaseKind::Main);
        sqlite3_open_v2(directPath.c_str(), &direct, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(direct, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        sqlite3_exec(direct, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string& statement : FillStatements()) {
            RunDirect(direct, statement);
        }
        sqlite3_exec(direct, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~Bench() { sqlite3_close(direct); }

    std::unique_ptr<Scheduler::SharedMem::Client> NewClient() const {
        auto names = Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance));
        return std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping,
                                                              names.serverEvent, names.clientEvent);
    }

    TempFolder folder;
    std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> channel;
    std::unique_ptr<Scheduler::SharedMem::Client> rawClient = NewClient();
    sqlite3* direct = nullptr;
    int64_t nextValue = 0;
};

Bench* bench = nullptr;

void SelectThroughChannel(benchmark::State& state, const char* sql, size_t rows) {
    const std::u16string statement = Utf8ToWide(sql);
    for (auto _ : state) {
        if (bench->channel->Execute(statement).size() != rows) {
            state.SkipWithError("wrong row count");
        }
    }
}

void SelectDirectly(benchmark::State& state, const char* sql, size_t rows) {
    for (auto _ : state) {
        if (RunDirect(bench->direct, sql) != rows) {
            state.SkipWithError("wrong row count");
        }
    }
}

void ChannelOneRowSelect(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench->channel->Execute(Utf8ToWide(kOneRowSelect)));
    }
}

void DirectOneRowSelect(benchmark::State& state) {
    for (auto _ : state) {
        RunDirect(bench->direct, kOneRowSelect);
    }
}

void ChannelManyRowSelect(benchmark::State& state) {
    SelectThroughChannel(state, kManyRowSelect, kRows);
}

void DirectManyRowSelect(benchmark::State& state) {
    SelectDirectly(state, kManyRowSelect, kRows);
}

void ChannelHugeRowSelect(benchmark::State& state) {
    SelectThroughChannel(state, kHugeRowSelect, kHugeRows);
}

void DirectHugeRowSelect(benchmark::State& state) {
    SelectDirectly(state, kHugeRowSelect, kHugeRows);
}

// The channel and the service's answer alone: a request without statements.
void EmptyExchange(benchmark::State& state) {
    std::vector<char> response;
    for (auto _ : state) {
        bench->rawClient->Transact(kEmptyRequest, sizeof kEmptyRequest, response);
    }
}

// The 10 000-row result document read the two ways the client has: straight from the service's
// form, and through the full parser that takes every other document.
std::vector<char> ManyRowDocument() {
    std::string request =
        std::string("<request><statement><![CDATA[") + kManyRowSelect + "]]></statement></request>";
    std::vector<char> response;
    bench->rawClient->Transact(request.c_str(), request.size() + 1, response);
    return response;
}

void ReadResultInServiceForm(benchmark::State& state) {
    std::vector<char> document = ManyRowDocument();
    DataManager::ResultDocumentReader reader;
    for (auto _ : state) {
        if (reader.Read({document.data(), document.size()}).size() != kRows) {
            state.SkipWithError("wrong row count");
        }
    }
}

void ReadResultWithFullParser(benchmark::State& state) {
    std::vector<char> document = ManyRowDocument();
    DataManager::ResultDocumentReader reader;
    for (auto _ : state) {
        if (reader.ReadWithParser({document.data(), document.size()}).size() != kRows) {
            state.SkipWithError("wrong row count");
        }
    }
}

void ChannelTransaction(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<DataManager::Transaction> transaction(bench->channel->BeginTransaction());
        transaction->Begin();
        int64_t value = ++bench->nextValue;
        for (int i = 0; i < kStatements; ++i) {
            bench->channel->Execute(Utf8ToWide(UpdateStatement(i, value)));
        }
        transaction->Commit();
    }
}

void DirectTransaction(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3_exec(bench->direct, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        int64_t value = ++bench->nextValue;
        for (int i = 0; i < kStatements; ++i) {
            RunDirect(bench->direct, UpdateStatement(i, value));
        }
        sqlite3_exec(bench->direct, "COMMIT", nullptr, nullptr, nullptr);
    }
}

BENCHMARK(ChannelOneRowSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(DirectOneRowSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ChannelManyRowSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DirectManyRowSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChannelHugeRowSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DirectHugeRowSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EmptyExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ReadResultInServiceForm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadResultWithFullParser)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChannelTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DirectTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's median real time per iteration over its repetitions, in microseconds, for
// the comparison at the end (a single run stands for its own median).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && !run.error_occurred) {
                microseconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }

    std::map<std::string, double> microseconds;
};

std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0;
    double five = 0;
    double fifteen = 0;
    loadavg >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

// The load averages (1, 5 and 15 minutes) at the start and at the end of a pass.
struct PassLoad {
    std::string before;
    std::string after;
};

void PrintComparison(const char* condition, const PassLoad& load,
                     const std::map<std::string, double>& microseconds) {
    const std::pair<const char*, const char*> cases[] = {{"one-row SELECT", "OneRowSelect"},
                                                         {"10 000-row SELECT", "ManyRowSelect"},
                                                         {"100 000-row SELECT", "HugeRowSelect"},
                                                         {"1 000-statement transaction", "Transaction"}};
    std::printf("\n%s (load average at the start %s, at the end %s), medians:\n", condition,
                load.before.c_str(), load.after.c_str());
    std::printf("%-30s %14s %14s %8s\n", "round trip", "channel (us)", "direct (us)", "ratio");
    for (const auto& [label, name] : cases) {
        auto channel = microseconds.find(std::string("Channel") + name);
        auto direct = microseconds.find(std::string("Direct") + name);
        if (channel == microseconds.end() || direct == microseconds.end()) {
            continue;
        }
        std::printf("%-30s %14.1f %14.1f %8.2f\n", label, channel->second, direct->second,
                    channel->second / direct->second);
    }
    auto empty = microseconds.find("EmptyExchange");
    if (empty != microseconds.end()) {
        std::printf("%-30s %14.1f\n", "empty exchange", empty->second);
    }
}

// A busy loop on every processor, in processes of its own, for as long as it lives.
class ProcessorHog {
public:
    ProcessorHog() {
        const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < processors; ++i) {
            pid_t child = fork();
            if (child == 0) {
                for (volatile uint64_t spin = 0;; spin = spin + 1) {
                }
            }
            if (child > 0) {
                children_.push_back(child);
            }
        }
    }
    ~ProcessorHog() {
        for (pid_t child : children_) {
            kill(child, SIGKILL);
        }
        for (pid_t child : children_) {
            waitpid(child, nullptr, 0);
        }
    }
    ProcessorHog(const ProcessorHog&) = delete;
    ProcessorHog& operator=(const ProcessorHog&) = delete;
    size_t Size() const { return children_.size(); }

private:
    std::vector<pid_t> children_;
};

// Which passes to run: "--passes=quiet", "--passes=hogged" or both (the default). Takes the
// argument out.
std::string TakePasses(int& argc, char** argv) {
    std::string passes = "both";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--passes=", 9) == 0) {
            passes = argv[i] + 9;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return passes;
}

// The arguments with the bench's defaults for those not given: repetitions, of which the
// console shows the aggregates.
std::vector<char*> WithDefaults(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> arguments(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i) {
        given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    if (!given) {
        arguments.push_back(repetitions);
        arguments.push_back(aggregatesOnly);
    }
    arguments.push_back(nullptr);
    return arguments;
}

// A memory figure of a process in bytes: "VmHWM" (the peak resident size since the peak was last
// reset) or "VmRSS" (the resident size now).
size_t StatusBytes(const std::string& process, const std::string& field) {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoull(line.substr(field.size() + 1)) * 1024;
        }
    }
    return 0;
}

size_t PeakBytes(const std::string& process) {
    return StatusBytes(process, "VmHWM");
}

size_t ResidentBytes(const std::string& process) {
    return StatusBytes(process, "VmRSS");
}

void ResetPeak(const std::string& process) {
    std::ofstream("/proc/" + process + "/clear_refs") << "5";
}

// How far above its resident size before the work each side's memory rose during it.
void PrintPeakMemory(const char* label, size_t documentBytes, const std::function<void()>& work) {
    const std::string service = std::to_string(bench->service.Pid());
    // What earlier work freed goes back to the system first, or the rise would hide in it.
    malloc_trim(0);
    ResetPeak("self");
    ResetPeak(service);
    size_t clientBefore = ResidentBytes("self");
    size_t serviceBefore = ResidentBytes(service);
    work();
    double mb = 1024.0 * 1024.0;
    double client = static_cast<double>(PeakBytes("self") - std::min(clientBefore, PeakBytes("self"))) / mb;
    double serviceRise =
        static_cast<double>(PeakBytes(service) - std::min(serviceBefore, PeakBytes(service))) / mb;
    double document = static_cast<double>(documentBytes) / mb;
    std::printf("%-30s %10.1f %12.1f %12.1f %10.1f\n", label, document, client, serviceRise,
                client / document);
}

void PrintMemory() {
    std::printf("\n%-30s %10s %12s %12s %10s\n", "peak memory rise (MB)", "document", "client", "service",
                "client/doc");
    size_t resultBytes = 0;
    {
        std::string request =
            std::string("<request><statement><![CDATA[") + kHugeRowSelect + "]]></statement></request>";
        std::vector<char> response;
        bench->rawClient->Transact(request.c_str(), request.size() + 1, response);
        resultBytes = response.size();
    }
    PrintPeakMemory("100 000-row SELECT", resultBytes,
                    [] { benchmark::DoNotOptimize(bench->channel->Execute(Utf8ToWide(kHugeRowSelect))); });
    const std::u16string text(kBatchText, u'b');
    PrintPeakMemory("30 MB batch (3 000 INSERTs)", kBatchStatements * (kBatchText + 60), [&] {
        std::unique_ptr<DataManager::Transaction> batch(bench->channel->BeginTransaction());
        batch->Begin();
        for (int i = 0; i < kBatchStatements; ++i) {
            std::u16string id = Utf8ToWide(std::to_string(i));
            bench->channel->Execute(u"INSERT INTO Jobs(JobID,JobName,IsActive) VALUES ('B" + id + u"','" +
                                    text + id + u"',1)");
        }
        batch->Commit();
    });
}

} // namespace

int main(int argc, char** argv) {
    const std::string passes = TakePasses(argc, argv);
    std::vector<char*> arguments = WithDefaults(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    Bench setup;
    bench = &setup;
    CollectingReporter quiet;
    PassLoad quietLoad;
    if (passes != "hogged") {
        std::printf("On the machine as it is:\n");
        quietLoad.before = LoadAverage();
        benchmark::RunSpecifiedBenchmarks(&quiet);
        quietLoad.after = LoadAverage();
    }
    CollectingReporter hogged;
    PassLoad hoggedLoad;
    if (passes != "quiet") {
        ProcessorHog hog;
        std::printf("\nWith a busy loop on each of %zu processors beside:\n", hog.Size());
        hoggedLoad.before = LoadAverage();
        benchmark::RunSpecifiedBenchmarks(&hogged);
        hoggedLoad.after = LoadAverage();
    }
    if (passes != "hogged") {
        PrintComparison("On the machine as it is", quietLoad, quiet.microseconds);
    }
    if (passes != "quiet") {
        PrintComparison("With a busy loop on every processor beside", hoggedLoad, hogged.microseconds);
    }
    try {
        PrintMemory();
    } catch (const Scheduler::Exception& error) {
        std::printf("memory measurement failed: %s\n", WideToUtf8(error.message).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
