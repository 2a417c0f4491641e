#include "helpers/Log.h"

#include "helpers/ModuleFiles.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/files/FileNameWatch.h"
#include "platform/files/Files.h"
#include "platform/processes/ThreadId.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <Poco/Process.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

using namespace Larkwheel::Helper;
namespace fs = std::filesystem;

namespace {

// The test program doubles as the child process of the multi-process tests: with
// LARKWHEEL_LOG_CHILD set it does the child's part before any test runs and ends.
constexpr char kChildAction[] = "LARKWHEEL_LOG_CHILD";
constexpr char kChildLogPath[] = "LARKWHEEL_LOG_CHILD_PATH";
constexpr char kChildTag[] = "LARKWHEEL_LOG_CHILD_TAG";
constexpr int kEntriesPerWriter = 2000;

std::string WriterMessage(const std::string& tag, int index) {
    // Long enough that two writers' entries would tear apart if appends were not whole.
    return tag + " " + std::to_string(index) + " " + std::string(700, 'x');
}

// Entries of many kilobytes each, as failures that quote documents make them.
constexpr int kBigEntriesPerWriter = 30;
constexpr size_t kBigMessageBytes = 40 * 1024;

std::string BigWriterMessage(const std::string& tag, int index) {
    std::string message = tag + " " + std::to_string(index) + " ";
    return message + std::string(kBigMessageBytes - message.size(), 'y');
}

// Waits until the test has started every writer and made the file `go`: true then. A child whose
// test never makes it (the test failed or was killed meanwhile) gives up after a while, so that
// no writer is left behind holding the test's output open.
bool WaitForGo(const std::string& go) {
    const auto giveUp = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::minutes(1));
    while (!fs::exists(go)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

const bool kChildDone = [] {
    const char* action = std::getenv(kChildAction);
    if (action == nullptr) {
        return false;
    }
    if (std::string(action) == "writer") {
        std::string path = std::getenv(kChildLogPath);
        Log::Instance().SetLogFile(Utf8ToWide(path), 0);
        if (!WaitForGo(path + ".go")) { // both writers start together
            std::exit(1);
        }
        for (int i = 0; i < kEntriesPerWriter; ++i) {
            Log::Instance().WriteEntry(LogEntryType::Trace, WriterMessage(std::getenv(kChildTag), i));
        }
    } else if (std::string(action) == "bigwriter") {
        std::string path = std::getenv(kChildLogPath);
        Log::Instance().SetLogFile(Utf8ToWide(path), 0);
        if (!WaitForGo(path + ".go")) {
            std::exit(1);
        }
        for (int i = 0; i < kBigEntriesPerWriter; ++i) {
            Log::Instance().WriteEntry(LogEntryType::Trace, BigWriterMessage(std::getenv(kChildTag), i));
        }
    } else if (std::string(action) == "trace") {
        Log::Instance().LogTrace(u"written beside the executable");
    }
    std::exit(0);
}();

Poco::ProcessHandle LaunchChild(const std::string& program,
                                const std::map<std::string, std::string>& environment) {
    Poco::Process::Env env(environment.begin(), environment.end());
    return Poco::Process::launch(program, {}, nullptr, nullptr, nullptr, env);
}

std::string ThisProgram() {
    return WideToUtf8(GetModuleFileName());
}

// "2026-03-09 14:05:07" with `separator` between the time's parts.
bool IsTimeStamp(const std::string& text, char separator) {
    const std::string shape = std::string("dddd-dd-dd dd") + separator + "dd" + separator + "dd";
    if (text.size() != shape.size()) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// The text with every entry's time replaced by "<time>".
std::string WithoutTimes(std::string text) {
    for (size_t at = text.find("; "); at != std::string::npos; at = text.find("; ", at + 1)) {
        if (IsTimeStamp(text.substr(at + 2, 19), ':') && text.compare(at + 21, 3, "): ") == 0) {
            text.replace(at + 2, 19, "<time>");
        }
    }
    return text;
}

class HelperLog : public testing::Test {
protected:
    void UseLog(const std::string& path) { Log::Instance().SetLogFile(Utf8ToWide(path), 0); }

    TempFolder folder_;
};

TEST_F(HelperLog, EntriesHaveTheDocumentedLayout) {
    std::string path = folder_ / "app.log";
    UseLog(path);
    Log::Instance().LogTrace(u"caf\u00E9 called");
    Log::Instance().WriteEntry(LogEntryType::Warning, "as given\r\nsecond line");
    Log::Instance().LogError(u"it failed");

    const std::string head = "(DLL v." + WideToUtf8(FileVersionToText(GetFileVersion(GetModuleFileName()))) +
                             " ThredID: " + std::to_string(Platform::CurrentThreadId()) + "; <time>): ";
    const std::string stars(51, '*');
    EXPECT_EQ(WithoutTimes(TempFolder::Read(path)), "TRACE \t" + head + "caf\xC3\xA9 called\r\n" + //
                                                        "WARNING\t" + head +
                                                        "as given\r\nsecond line\r\n" +       //
                                                        stars + "\r\n" +                      //
                                                        "ERROR \t" + head + "it failed\r\n" + //
                                                        stars + "\r\n");
}

TEST_F(HelperLog, TraceEntriesOnlyAtLevelZeroOrBelow) {
    std::string path = folder_ / "levels.log";
    Log::Instance().SetLogFile(Utf8ToWide(path), 1);
    Log::Instance().LogTrace(u"hidden");
    Log::Instance().LogError(u"shown");
    Log::Instance().SetLogFile(Utf8ToWide(path), 0);
    Log::Instance().LogTrace(u"traced");
    std::string written = TempFolder::Read(path);
    EXPECT_EQ(written.find("hidden"), std::string::npos);
    EXPECT_NE(written.find("shown"), std::string::npos);
    EXPECT_NE(written.find("traced"), std::string::npos);
}

struct RotationCase {
    uintmax_t size;
    bool rotated;
};

void PrintTo(const RotationCase& rotation, std::ostream* out) {
    *out << rotation.size << " bytes";
}

class LogRotation : public HelperLog, public testing::WithParamInterface<RotationCase> {};

TEST_P(LogRotation, MovesABigLogAsideAtSetUp) {
    std::string path = folder_.Write("tool.log", std::string(GetParam().size, 'o'));
    UseLog(path);
    Log::Instance().LogTrace(u"first entry");

    std::vector<fs::path> files(fs::directory_iterator(folder_.Path()), fs::directory_iterator());
    ASSERT_EQ(files.size(), GetParam().rotated ? 2u : 1u);
    std::string current = TempFolder::Read(path);
    EXPECT_EQ(current.rfind(std::string(GetParam().rotated ? 0 : GetParam().size, 'o') + "TRACE \t(", 0), 0u);
    if (GetParam().rotated) {
        fs::path aside = files[0] == fs::path(path) ? files[1] : files[0];
        std::string name = aside.filename().string();
        ASSERT_EQ(name.size(), std::string("tool2026-03-09 14.05.07.log").size()) << name;
        EXPECT_EQ(name.substr(0, 4), "tool");
        EXPECT_TRUE(IsTimeStamp(name.substr(4, 19), '.')) << name;
        EXPECT_EQ(name.substr(23), ".log");
        EXPECT_EQ(fs::file_size(aside), GetParam().size);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogRotation,
                         testing::Values(RotationCase{0x200000 - 1, false}, RotationCase{0x200000, true},
                                         RotationCase{0x300000, true}));

TEST_F(HelperLog, LinkInPlaceOfTheLogIsNotFollowed) {
    std::string kept = folder_ / "kept.log";
    UseLog(kept);
    std::string target = folder_.Write("target.txt", "untouched");
    fs::create_symlink(target, folder_ / "linked.log");
    UseLog(folder_ / "linked.log");
    Log::Instance().LogTrace(u"still here");

    EXPECT_EQ(TempFolder::Read(target), "untouched");
    EXPECT_NE(TempFolder::Read(kept).find("still here"), std::string::npos);
}

TEST_F(HelperLog, TwoProcessesWritingAtOnceLoseNoEntry) {
    std::string path = folder_ / "shared.log";
    Poco::ProcessHandle first =
        LaunchChild(ThisProgram(), {{kChildAction, "writer"}, {kChildLogPath, path}, {kChildTag, "first"}});
    Poco::ProcessHandle second =
        LaunchChild(ThisProgram(), {{kChildAction, "writer"}, {kChildLogPath, path}, {kChildTag, "second"}});
    folder_.Write("shared.log.go", "");
    ASSERT_EQ(first.wait(), 0);
    ASSERT_EQ(second.wait(), 0);

    // The log moves aside whenever it reaches its size: the entries are spread over the files.
    std::string written;
    for (const fs::path& file : fs::directory_iterator(folder_.Path())) {
        if (file.extension() == ".log") {
            written += TempFolder::Read(file.string());
        }
    }
    std::set<std::string> messages;
    for (size_t start = 0; start < written.size();) {
        size_t end = written.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        std::string entry = written.substr(start, end - start);
        ASSERT_EQ(entry.rfind("TRACE \t(", 0), 0u) << "torn entry at byte " << start;
        messages.insert(entry.substr(entry.find("): ") + 3));
        start = end + 2;
    }
    ASSERT_EQ(messages.size(), 2u * kEntriesPerWriter);
    for (int i = 0; i < kEntriesPerWriter; ++i) {
        EXPECT_EQ(messages.count(WriterMessage("first", i)), 1u);
        EXPECT_EQ(messages.count(WriterMessage("second", i)), 1u);
    }
}

// One entry whose message quotes a whole document keeps its beginning and a mark; the log stays
// within its size.
TEST_F(HelperLog, AHugeMessageIsCutWithAMark) {
    std::string path = folder_ / "huge.log";
    UseLog(path);
    const std::string message = "XML parse error in " + std::string(3 << 20, 'd');
    Log::Instance().WriteEntry(LogEntryType::Error, message);

    const std::string text = TempFolder::Read(path);
    const std::string mark = "... [cut: " + std::to_string(message.size()) + " bytes in all]\r\n";
    EXPECT_LE(text.size(), 64u * 1024 + 300);
    ASSERT_NE(text.find("): XML parse error in ddd"), std::string::npos);
    EXPECT_NE(text.find("d" + mark + std::string(51, '*') + "\r\n"), std::string::npos)
        << text.substr(text.size() - 120);
}

struct ManyWritersCase {
    const char* what;
    const char* action;      // the child's part
    uint64_t slackPerWriter; // what each writer may add past the size
};

void PrintTo(const ManyWritersCase& writers, std::ostream* out) {
    *out << writers.what;
}

class LogManyWriters : public HelperLog, public testing::WithParamInterface<ManyWritersCase> {};

// Writers in several processes, each counting only what it writes itself, still move the log aside
// at its size: no file passes it by more than one entry of each writer, or by the 16 KiB a writer of
// a shared log appends between two looks at the size far from it and an entry.
TEST_P(LogManyWriters, KeepEachFileWithinItsSize) {
    constexpr uint64_t kRotationSize = 0x200000;
    constexpr int kWriters = 12;
    std::string path = folder_ / "many.log";
    std::vector<Poco::ProcessHandle> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.push_back(LaunchChild(ThisProgram(), {{kChildAction, GetParam().action},
                                                      {kChildLogPath, path},
                                                      {kChildTag, "writer" + std::to_string(writer)}}));
    }
    folder_.Write("many.log.go", "");
    for (Poco::ProcessHandle& writer : writers) {
        ASSERT_EQ(writer.wait(), 0);
    }
    size_t files = 0;
    for (const fs::path& file : fs::directory_iterator(folder_.Path())) {
        if (file.extension() == ".log") {
            ++files;
            EXPECT_LE(fs::file_size(file), kRotationSize + kWriters * GetParam().slackPerWriter) << file;
        }
    }
    EXPECT_EQ(files, 1 + kKeptAsideLogs);
}

INSTANTIATE_TEST_SUITE_P(Entries, LogManyWriters,
                         testing::Values(ManyWritersCase{"big entries", "bigwriter", kBigMessageBytes + 200},
                                         ManyWritersCase{"small entries", "writer", 16 * 1024 + 700 + 200}));

TEST_F(HelperLog, ALongRunningProgramsLogMovesAsideWheneverItReachesItsSizeAndKeepsTheNewestFiles) {
    constexpr uint64_t kRotationSize = 0x200000;
    constexpr int kCalls = 300000; // about 13 files of 2 MiB
    const std::string message = "Function called: String.Length ";
    std::string path = folder_ / "tool.log";
    UseLog(path);
    uint64_t largest = 0;
    for (int call = 0; call < kCalls; ++call) {
        Log::Instance().LogTrace(Utf8ToWide(message + std::to_string(call)));
        if (call % 1000 == 0) {
            largest = std::max<uint64_t>(largest, fs::file_size(path));
        }
    }
    largest = std::max<uint64_t>(largest, fs::file_size(path));
    EXPECT_LT(largest, 2 * kRotationSize);

    // The log and the newest moved-aside files hold the last calls, each once, without a gap.
    std::set<int> calls;
    size_t files = 0;
    uint64_t bytes = 0;
    for (const fs::path& file : fs::directory_iterator(folder_.Path())) {
        ++files;
        bytes += fs::file_size(file);
        EXPECT_LT(fs::file_size(file), 2 * kRotationSize) << file;
        std::string text = TempFolder::Read(file.string());
        for (size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + 1)) {
            EXPECT_TRUE(calls.insert(std::stoi(text.substr(at + message.size(), 12))).second);
        }
    }
    EXPECT_EQ(files, 1 + kKeptAsideLogs);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(*calls.rbegin(), kCalls - 1);
    EXPECT_GT(*calls.begin(), 0) << "the oldest files are deleted";
    EXPECT_EQ(static_cast<size_t>(*calls.rbegin() - *calls.begin() + 1), calls.size()) << "no gap";
    EXPECT_GE(bytes, kKeptAsideLogs * kRotationSize) << "each file moved aside is full";
}

TEST_F(HelperLog, MovingASixthFileAsideDeletesTheOldestOfItsLog) {
    const std::vector<std::string> older = {"tool2020-01-01 00.00.00.log", "tool2020-01-01 00.00.00 (2).log",
                                            "tool2020-01-01 00.00.00 (10).log", "tool2021-06-01 12.00.00.log",
                                            "tool2022-01-01 00.00.00.log"};
    // Files of other logs, or not moved aside by a log, are never touched.
    const std::vector<std::string> others = {"tool.txt",
                                             "tool2.log",
                                             "toolbox2019-01-01 00.00.00.log",
                                             "tool2019-01-01 00.00.00 (x).log",
                                             "tool2019-01-01 00.00.00 (1).log",
                                             "tool2019-01-01 00.00.00.txt",
                                             "tool2019-1-01 00.00.00.log"};
    for (const std::string& name : older) {
        folder_.Write(name, "old\r\n");
    }
    for (const std::string& name : others) {
        folder_.Write(name, "other\r\n");
    }
    const std::string full(0x200000, 'o');
    const std::string path = folder_.Write("tool.log", full);
    const auto existing = [this](const std::vector<std::string>& names) {
        std::vector<std::string> present;
        for (const std::string& name : names) {
            if (fs::exists(folder_ / name)) {
                present.push_back(name);
            }
        }
        return present;
    };

    UseLog(path); // moves the full log aside: the oldest of the six goes
    EXPECT_EQ(existing(older), std::vector<std::string>(older.begin() + 1, older.end()));
    // Numbers within one second count as numbers: " (2)" is older than " (10)".
    std::ofstream(path, std::ios::binary | std::ios::app) << full;
    Log::Instance().LogTrace(u"moves the log aside again");
    EXPECT_EQ(existing(older), std::vector<std::string>(older.begin() + 2, older.end()));
    EXPECT_EQ(existing(others), others);
    size_t logs = 0;
    for (const fs::path& file : fs::directory_iterator(folder_.Path())) {
        const std::string name = file.filename().string();
        logs += name == "tool.log" || (name.size() >= 23 && name.rfind("tool", 0) == 0 &&
                                       IsTimeStamp(name.substr(4, 19), '.') && name.substr(4, 4) > "2022");
    }
    EXPECT_EQ(logs, 3u) << "the log and the two files moved aside now";
}

// The lines of a file, each entry's line cut to its message.
std::vector<std::string> LinesIn(const std::string& file) {
    std::vector<std::string> lines;
    const std::string text = TempFolder::Read(file);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        size_t message = line.rfind("TRACE \t(", 0) == 0 ? line.find("): ") : std::string::npos;
        lines.push_back(message == std::string::npos ? line : line.substr(message + 3));
        start = end + 2;
    }
    return lines;
}

using Lines = std::vector<std::string>;

// What another process sharing the log may do to its file between two entries.
struct NameChange {
    const char* what;
    void (*act)(const fs::path& log, const fs::path& aside);
    Lines atLogPath; // after the next entry
    Lines aside;
};

void PrintTo(const NameChange& change, std::ostream* out) {
    *out << change.what;
}

class LogNameChange : public HelperLog, public testing::WithParamInterface<NameChange> {};

TEST_P(LogNameChange, TheNextEntryGoesToTheFileOfTheLogsName) {
    std::string path = folder_ / "job.log";
    UseLog(path);
    Log::Instance().LogTrace(u"first");
    GetParam().act(path, folder_ / "aside.log");
    Log::Instance().LogTrace(u"second");

    EXPECT_EQ(LinesIn(path), GetParam().atLogPath);
    EXPECT_EQ(LinesIn(folder_ / "aside.log"), GetParam().aside);
}

const NameChange kNameChanges[] = {
    NameChange{"moved aside",
               [](const fs::path& log, const fs::path& aside) { fs::rename(log, aside); },
               {"second"},
               {"first"}},
    NameChange{"removed", [](const fs::path& log, const fs::path&) { fs::remove(log); }, {"second"}, {}},
    NameChange{"moved aside and replaced",
               [](const fs::path& log, const fs::path& aside) {
                   fs::rename(log, aside);
                   std::ofstream(log, std::ios::binary) << "other\r\n";
               },
               {"other", "second"},
               {"first"}},
    NameChange{"moved aside and replaced by a link",
               [](const fs::path& log, const fs::path& aside) {
                   fs::rename(log, aside);
                   std::ofstream(log.parent_path() / "target.txt", std::ios::binary) << "untouched";
                   fs::create_symlink(log.parent_path() / "target.txt", log);
               },
               {"untouched"}, // read through the link: the target was not written
               {"first"}}};

INSTANTIATE_TEST_SUITE_P(Changes, LogNameChange, testing::ValuesIn(kNameChanges));

bool HasOpenRing() {
    for (const fs::directory_entry& descriptor : fs::directory_iterator("/proc/self/fd")) {
        std::error_code failed;
        if (fs::read_symlink(descriptor.path(), failed).string().find("io_uring") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether this system lets a process watch a file's name (a sandbox may forbid io_uring).
bool SystemOffersTheWatch(const std::string& path) {
    Platform::FileNameWatch probe;
    return probe.Watch(path);
}

// The name's watch lets an entry go out without a look at the name; looking before every entry must
// leave the same entries in the same files, whatever another writer does to the log between them.
TEST(HelperLogNameWatch, EntriesLandWhereALookAtEveryEntryPutsThem) {
    // Each file of the folder by its name (a moved-aside one by the start of its first line) with its
    // lines.
    const bool offered = SystemOffersTheWatch(TempFolder().Write("probe.log", ""));
    auto run = [offered](bool watched) {
        TempFolder folder;
        Log::Instance().SetNameWatch(watched);
        const std::string path = folder / "job.log";
        Log::Instance().SetLogFile(Utf8ToWide(path), 0);
        int entry = 0;
        auto write = [&entry] { Log::Instance().LogTrace(Utf8ToWide(std::to_string(entry++))); };
        write();
        if (watched && offered) {
            EXPECT_TRUE(HasOpenRing()) << "the name is watched";
        }
        for (const NameChange& change : kNameChanges) {
            write();
            change.act(path, folder / (std::string(change.what) + ".log"));
            write();
            std::thread(write).join(); // as a script run on a thread of its own
            write();
        }
        // The link goes; another writer fills the log to its size, then a long run of entries.
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << std::string(0x200000, 'o') << "\r\n";
        for (int i = 0; i < 40000; ++i) {
            write();
        }
        std::map<std::string, Lines> files;
        for (const fs::path& file : fs::directory_iterator(folder.Path())) {
            const std::string name = file.filename().string();
            Lines lines = LinesIn(file.string());
            if (name.size() > 22 && name.rfind("job", 0) == 0 && IsTimeStamp(name.substr(3, 19), '.')) {
                files["moved aside, starting " + lines.at(0).substr(0, 8)] = std::move(lines);
            } else {
                files[name] = std::move(lines);
            }
        }
        return files;
    };
    const std::map<std::string, Lines> watched = run(true);
    const std::map<std::string, Lines> looked = run(false);
    Log::Instance().SetNameWatch(true);
    EXPECT_EQ(watched, looked);
    EXPECT_EQ(watched.count("moved aside, starting oooooooo"), 1u) << "moved aside at its size";
    EXPECT_EQ(watched.size(), 7u) << "and once more after the filler";
}

TEST_F(HelperLog, EntriesStayInOrderWhileAnotherWriterMovesTheLogAside) {
    constexpr int kMoves = 50;
    std::string path = folder_ / "job.log";
    UseLog(path);
    Log::Instance().LogTrace(u"0");

    // Moves the log aside as soon as the writer has made it again, as a job program rotating the
    // shared log would; each move waits for the next entry to create the file of the log's name.
    std::atomic<bool> movesDone{false};
    std::atomic<bool> stuck{false};
    std::thread mover([&] {
        for (int move = 0; move < kMoves; ++move) {
            auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(30));
            while (!fs::exists(path)) {
                if (std::chrono::steady_clock::now() > deadline) {
                    stuck = true;
                    movesDone = true;
                    return;
                }
                std::this_thread::yield();
            }
            fs::rename(path, folder_ / ("aside " + std::to_string(move) + ".log"));
        }
        movesDone = true;
    });
    int written = 1;
    while (!movesDone) {
        Log::Instance().LogTrace(Utf8ToWide(std::to_string(written++)));
    }
    mover.join();
    ASSERT_FALSE(stuck) << "no entry made the log's file again after a move";
    Log::Instance().LogTrace(Utf8ToWide(std::to_string(written++)));

    // The moved files in the order of the moves, then the log: every entry once, in order, and
    // the last one in the file of the log's name.
    Lines all;
    for (int move = 0; move < kMoves; ++move) {
        Lines moved = LinesIn(folder_ / ("aside " + std::to_string(move) + ".log"));
        EXPECT_FALSE(moved.empty()) << "move " << move;
        all.insert(all.end(), moved.begin(), moved.end());
    }
    Lines current = LinesIn(path);
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), std::to_string(written - 1));
    all.insert(all.end(), current.begin(), current.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(written));
    for (int i = 0; i < written; ++i) {
        ASSERT_EQ(all[i], std::to_string(i));
    }
}

struct KeptHandleRotationCase {
    const char* what;
    uint64_t size; // the log's size before the second entry, reached by another writer
    bool heldByWriter;
    bool movedAside;
};

void PrintTo(const KeptHandleRotationCase& rotation, std::ostream* out) {
    *out << rotation.what;
}

class LogKeptHandleRotation : public HelperLog, public testing::WithParamInterface<KeptHandleRotationCase> {};

TEST_P(LogKeptHandleRotation, ALogFilledByOthersMovesAsideAtItsSize) {
    std::string path = folder_ / "job.log";
    UseLog(path);
    Log::Instance().LogTrace(u"first");
    const uint64_t filled = fs::file_size(path);
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(GetParam().size - filled, 'o');
    Platform::FileHandle holder;
    if (GetParam().heldByWriter) {
        holder = Platform::OpenFile(path, Platform::FileAccess::ReadWriteSharingRead,
                                    Platform::FileDisposition::OpenExisting);
        ASSERT_TRUE(holder.IsOpen());
    }
    Log::Instance().LogTrace(u"second");

    std::vector<fs::path> files(fs::directory_iterator(folder_.Path()), fs::directory_iterator());
    ASSERT_EQ(files.size(), GetParam().movedAside ? 2u : 1u);
    const std::string filler(GetParam().size - filled, 'o');
    if (GetParam().movedAside) {
        fs::path aside = files[0] == fs::path(path) ? files[1] : files[0];
        EXPECT_EQ(LinesIn(aside.string()), (Lines{"first", filler}));
        EXPECT_EQ(LinesIn(path), Lines{"second"});
    } else {
        const std::string text = TempFolder::Read(path);
        ASSERT_EQ(text.compare(filled, filler.size(), filler), 0);
        EXPECT_EQ(text.rfind("TRACE \t("), filled + filler.size())
            << "appended after the other writer's bytes";
        EXPECT_EQ(text.substr(text.size() - 11), "): second\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogKeptHandleRotation,
                         testing::Values(KeptHandleRotationCase{"below the size", 0x200000 - 1, false, false},
                                         KeptHandleRotationCase{"at the size", 0x200000, false, true},
                                         KeptHandleRotationCase{"at the size, held by a writer", 0x200000,
                                                                true, false}));

TEST_F(HelperLog, TheOpenLogIsNotInheritedByStartedPrograms) {
    std::string path = folder_ / "job.log";
    UseLog(path);
    Log::Instance().LogTrace(u"entry");

    int descriptors = 0;
    for (const fs::path& link : fs::directory_iterator("/proc/self/fd")) {
        std::error_code broken;
        if (fs::equivalent(link, path, broken)) {
            ++descriptors;
            int descriptor = std::stoi(link.filename().string());
            EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << descriptor;
        }
    }
    EXPECT_EQ(descriptors, 1) << "the log is kept open between entries";
}

TEST(LogFileName, IsTheExecutablesNameWithOnlyItsOwnExtensionReplaced) {
    EXPECT_EQ(GetLogFileName(), GetFileName(GetModuleFileName()) + u".log"); // this program has no extension

    // A made executable in a folder with a dot logs beside itself under its own name.
    TempFolder folder;
    fs::path program = folder.Path() / "my.tools" / "job";
    fs::create_directories(program.parent_path());
    fs::copy_file(ThisProgram(), program);
    ASSERT_EQ(LaunchChild(program.string(), {{kChildAction, "trace"}}).wait(), 0);
    std::vector<fs::path> files(fs::directory_iterator(program.parent_path()), fs::directory_iterator());
    EXPECT_EQ(files.size(), 2u);
    EXPECT_NE(
        TempFolder::Read((program.parent_path() / "job.log").string()).find("written beside the executable"),
        std::string::npos);
}

TEST(FormatTime, WritesLocalTimeWithLeadingZeros) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 9;
    local.tm_hour = 4;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    EXPECT_EQ(FormatTime(static_cast<int64_t>(std::mktime(&local))), u"2026-03-09 04:05:07");
}

} // namespace
