#include "helpers/Log.h"

#include "helpers/GlobalLocks.h"
#include "helpers/ModuleFiles.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "helpers/TextCut.h"
#include "platform/files/Directories.h"
#include "platform/files/FileDelete.h"
#include "platform/files/Files.h"
#include "platform/processes/ThreadId.h"
#include "platform/system/LastError.h"
#include "platform/system/LocalTime.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Larkwheel::Helper {

namespace {

constexpr uint64_t kRotationSize = 0x200000; // 2 MiB
// The longest message an entry holds; a longer one is cut with a mark (TextCut.h), so that one
// entry (a failure quoting a whole document) cannot take a log far past its size.
constexpr size_t kLongestMessage = 64 * 1024;
// A writer that shares its log, or has not yet found it has the log to itself, looks at the size
// before each entry once the log is this near its size, and after this many bytes before that.
constexpr uint64_t kNearTheSize = 128 * 1024;
constexpr uint64_t kMostBytesBetweenLooks = 16 * 1024;
// How much a writer appends, and for how long, while the log grows by its own entries alone before
// it takes the log for its own: the others of a shared log may wait for the processor for several
// time slices while one runs on.
constexpr uint64_t kAloneAfter = 256 * 1024;
constexpr std::chrono::milliseconds kAloneFor{250};
// Entries that threads other than the one the log's name is watched from write, looking at the
// name each time, before the watch moves to the thread that writes then.
constexpr uint32_t kEntriesBeforeTheWatchMoves = 64;
// Logs moved aside within one second, at most; a log that fills faster waits for the next second.
constexpr int kMaxAsidePerSecond = 1000;
constexpr char kErrorFrame[] = "***************************************************\r\n";
static_assert(sizeof kErrorFrame - 1 == 51 + 2, "an error entry is framed by 51 stars");

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The extension of the file name only: a dot in a folder name is no extension.
std::u16string FileNameExtension(const std::u16string& path) {
    return GetExtension(GetFileName(path));
}

std::u16string WithoutExtension(const std::u16string& path) {
    return path.substr(0, path.size() - FileNameExtension(path).size());
}

template <class Number>
void AppendNumber(std::string& text, Number value, int width = 0) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(std::max(0, width - static_cast<int>(end - digits)), '0');
    text.append(digits, end);
}

// Keeps the thread's last error as it was: writing the log is no part of the caller's result.
class LastErrorKeeper {
public:
    LastErrorKeeper() : saved_(Platform::GetLastError()) {}
    ~LastErrorKeeper() { Platform::SetLastError(saved_); }
    LastErrorKeeper(const LastErrorKeeper&) = delete;
    LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

private:
    uint32_t saved_;
};

// The date and time as the log writes it: "2026-03-09 14:05:07"; "" when it cannot be converted.
std::string FormatLocalTime(int64_t secondsSince1970) {
    Platform::LocalTime local;
    if (!Platform::ToLocalTime(secondsSince1970, local)) {
        return {};
    }
    std::string text;
    AppendNumber(text, local.year);
    text += '-';
    AppendNumber(text, local.month, 2);
    text += '-';
    AppendNumber(text, local.day, 2);
    text += ' ';
    AppendNumber(text, local.hour, 2);
    text += ':';
    AppendNumber(text, local.minute, 2);
    text += ':';
    AppendNumber(text, local.second, 2);
    return text;
}

// The place of a moved-aside log among the others of its log: its time stamp, then its number
// within that second (1 for the first, which has none).
struct AsideOrder {
    std::string stamp;
    int number = 1;

    bool operator<(const AsideOrder& other) const {
        return stamp != other.stamp ? stamp < other.stamp : number < other.number;
    }
};

struct AsideLog {
    AsideOrder order;
    std::string name;

    bool operator<(const AsideLog& other) const { return order < other.order; }
};

// The files moved aside from one log's name: "<stem>2026-03-09 14.05.07[ (n)]<extension>" beside it.
class AsideLogs {
public:
    AsideLogs(const std::string& logPath, std::string extension) : extension_(std::move(extension)) {
        const size_t separator = logPath.rfind('/');
        folder_ = separator == std::string::npos ? "." : logPath.substr(0, separator);
        const std::string fileName = separator == std::string::npos ? logPath : logPath.substr(separator + 1);
        stem_ = fileName.substr(0, fileName.size() - extension_.size());
    }

    std::vector<AsideLog> List() const {
        std::vector<Platform::DirectoryEntry> entries;
        std::vector<AsideLog> asides;
        if (Platform::FindEntries(folder_ + "/*" + extension_, entries)) {
            for (const Platform::DirectoryEntry& entry : entries) {
                if (std::optional<AsideOrder> order = Read(entry.name); order && !entry.isDirectory) {
                    asides.push_back({std::move(*order), entry.name});
                }
            }
        }
        return asides;
    }

    std::string Name(const std::string& stamp, int number) const {
        return stem_ + stamp + (number > 1 ? " (" + std::to_string(number) + ")" : "") + extension_;
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::optional<AsideOrder> Read(std::string_view name) const {
        constexpr std::string_view shape = "dddd-dd-dd dd.dd.dd";
        if (name.size() < stem_.size() + shape.size() + extension_.size() ||
            name.substr(0, stem_.size()) != stem_ ||
            name.substr(name.size() - extension_.size()) != extension_) {
            return std::nullopt;
        }
        std::string_view rest = name.substr(stem_.size(), name.size() - stem_.size() - extension_.size());
        for (size_t i = 0; i < shape.size(); ++i) {
            const bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
            if (shape[i] == 'd' ? !digit : rest[i] != shape[i]) {
                return std::nullopt;
            }
        }
        AsideOrder order{std::string(rest.substr(0, shape.size()))};
        rest.remove_prefix(shape.size());
        if (rest.empty()) {
            return order;
        }
        if (rest.size() < 4 || rest.substr(0, 2) != " (" || rest.back() != ')') {
            return std::nullopt;
        }
        const std::string_view digits = rest.substr(2, rest.size() - 3);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), order.number);
        if (error != std::errc() || end != digits.data() + digits.size() || order.number < 2) {
            return std::nullopt;
        }
        return order;
    }

    std::string folder_;
    std::string stem_;
    std::string extension_;
};

// What a writer may append to a log of `size` bytes before it looks at the size again. A writer
// that has the log to itself looks after half of what is left, so that the looks come closer as the
// log nears its size (about a dozen looks per file), and never after more than is left, so that the
// log moves aside at the same entry as when its size is looked at before every entry. The writers
// of a shared log, each counting only its own entries, cannot know how much the others add before
// their next look (one waits for the processor while the others run on): each looks before every
// entry near the size, so that they find it full within about one entry each.
uint64_t BytesBeforeSizeLook(uint64_t size, bool alone) {
    const uint64_t left = size >= kRotationSize ? 0 : kRotationSize - size;
    if (alone) {
        return left / 2;
    }
    return left <= kNearTheSize ? 0 : std::min(left - kNearTheSize, kMostBytesBetweenLooks);
}

// The calling thread's id, asked of the system once per thread.
uint32_t ThisThreadId() {
    thread_local const uint32_t id = Platform::CurrentThreadId();
    return id;
}

} // namespace

Log& Log::Instance() {
    static Log log;
    return log;
}

Log::Log() : versionText_("DLL v." + WideToUtf8(FileVersionToText(GetFileVersion(GetCodeModuleFileName())))) {
    SetLogFile(AddTrailingBackslash(GetModuleFolder()) + GetLogFileName(), 0);
}

void Log::LogTrace(const std::u16string& message) {
    if (level_ <= 0) {
        WriteEntry(LogEntryType::Trace, WideToUtf8(message));
    }
}

void Log::LogError(const std::u16string& message) {
    WriteEntry(LogEntryType::Error, WideToUtf8(message));
}

void Log::WriteEntry(LogEntryType type, const std::string& message) {
    LastErrorKeeper keeper;
    try {
        Threading::ScopedLock lock(&LogLock());
        if (!logFilePath_.empty()) {
            FormatEntry(type, message);
            AppendEntry();
        }
    } catch (...) {
        // The log never interrupts its caller.
    }
}

void Log::FormatEntry(LogEntryType type, const std::string& message) {
    entry_.clear();
    switch (type) {
    case LogEntryType::Trace:
        entry_ += "TRACE \t(";
        break;
    case LogEntryType::Warning:
        entry_ += "WARNING\t(";
        break;
    case LogEntryType::Error:
        entry_ += kErrorFrame;
        entry_ += "ERROR \t(";
        break;
    }
    entry_ += versionText_;
    entry_ += " ThredID: ";
    AppendNumber(entry_, ThisThreadId());
    entry_ += "; ";
    entry_ += TimeStampOfNow();
    entry_ += "): ";
    if (message.size() <= kLongestMessage) {
        entry_ += message;
    } else {
        entry_ += CutToLength(message, kLongestMessage);
    }
    entry_ += "\r\n";
    if (type == LogEntryType::Error) {
        entry_ += kErrorFrame;
    }
}

const std::string& Log::TimeStampOfNow() {
    const int64_t now = Now();
    if (now != stampedSecond_) {
        timeStamp_ = FormatLocalTime(now);
        stampedSecond_ = now;
    }
    return timeStamp_;
}

void Log::AppendEntry() {
    // A long-running program writes one entry per built-in call: the log moves aside as soon as it
    // has reached its size, not only when the program starts. Other processes writing the same log
    // move it aside too, or it is removed: the open file is used only while the log's name still
    // leads to it.
    const bool watchingThread = watchingThread_ == ThisThreadId();
    const bool nameHeld = watchingThread && !watch_.MayHaveChanged();
    if (nameHeld && entry_.size() < bytesBeforeSizeLook_) {
        bytesBeforeSizeLook_ -= entry_.size();
        AppendToOpenFile();
        return;
    }
    Platform::FileIdentity atPath;
    const bool isOpenFile = RotateWhenFull(atPath) && file_.IsOpen() && atPath.IsSameFile(file_.Identity());
    if (isOpenFile) {
        NoteSizeLook(atPath);
    }
    if (isOpenFile && nameHeld && !watch_.MayHaveChanged()) {
        // Only the size was due for a look.
    } else if (isOpenFile || OpenLogFile(logFilePathUtf8_, file_)) {
        // Setting a watch up takes some tens of microseconds: it moves to another thread only when
        // that thread has written a number of entries since, and threads that take turns look at
        // the name instead.
        if (!isOpenFile || watchingThread || watchingThread_ == 0 ||
            ++entriesOfOtherThreads_ >= kEntriesBeforeTheWatchMoves) {
            WatchTheOpenFile();
        }
    } else {
        StopWatching();
        return;
    }
    AppendToOpenFile();
    bytesBeforeSizeLook_ -= std::min<uint64_t>(bytesBeforeSizeLook_, entry_.size());
}

void Log::AppendToOpenFile() {
    file_.Append(entry_.data(), entry_.size());
    ownBytes_ += entry_.size();
}

void Log::NoteSizeLook(const Platform::FileIdentity& atPath) {
    // Another file, or one cut short, has nothing to compare with. Otherwise the file grew by this
    // process's entries since the last look, or by others' too: once another writer is seen, the
    // log stays shared for this process's life.
    const auto now = std::chrono::steady_clock::now();
    if (!lookedAtSize_) {
        lookedAtSize_ = true;
        firstSizeLook_ = now;
    } else if (atPath.IsSameFile(lastSizeLook_.file) && atPath.size >= lastSizeLook_.file.size) {
        const uint64_t grown = atPath.size - lastSizeLook_.file.size;
        const uint64_t own = ownBytes_ - lastSizeLook_.ownBytes;
        if (grown > own) {
            othersWrite_ = true;
        } else {
            aloneBytes_ += own;
        }
    }
    lastSizeLook_ = SizeLook{atPath, ownBytes_};
    const bool alone = !othersWrite_ && aloneBytes_ >= kAloneAfter && now - firstSizeLook_ >= kAloneFor;
    bytesBeforeSizeLook_ = BytesBeforeSizeLook(atPath.size, alone);
}

void Log::WatchTheOpenFile() {
    Platform::FileIdentity atPath;
    if (nameWatchOn_ && watch_.Watch(logFilePathUtf8_) &&
        Platform::GetPathIdentity(logFilePathUtf8_, atPath) && atPath.IsSameFile(file_.Identity())) {
        watchingThread_ = ThisThreadId();
        NoteSizeLook(atPath);
        entriesOfOtherThreads_ = 0;
    } else {
        StopWatching();
    }
}

void Log::StopWatching() {
    watch_.Stop();
    watchingThread_ = 0;
    bytesBeforeSizeLook_ = 0;
    entriesOfOtherThreads_ = 0;
}

bool Log::OpenLogFile(const std::string& path, Platform::AppendFile& file) {
    if (file.Open(path)) {
        return true;
    }
    const std::string refusal = file.Refused().empty() ? std::string() : path + " " + file.Refused();
    if (!refusal.empty() && refusal != toldRefusal_) {
        std::fprintf(stderr, "The log is not written: %s.\n", refusal.c_str());
    }
    toldRefusal_ = refusal;
    return false;
}

void Log::SetNameWatch(bool on) {
    Threading::ScopedLock lock(&LogLock());
    nameWatchOn_ = on;
    StopWatching();
}

void Log::SetLogFile(const std::u16string& path, int32_t level) {
    LastErrorKeeper keeper;
    Threading::ScopedLock lock(&LogLock());
    if (path != logFilePath_) {
        // Opening creates the file; a path that cannot be opened leaves the log where it was.
        const std::string utf8 = WideToUtf8(path);
        Platform::AppendFile opened;
        if (!path.empty() && OpenLogFile(utf8, opened)) {
            logFilePath_ = path;
            logFilePathUtf8_ = utf8;
            file_ = std::move(opened);
            StopWatching();
        }
        Rotate();
    }
    level_ = level;
}

void Log::Rotate() {
    LastErrorKeeper keeper;
    try {
        Threading::ScopedLock lock(&LogLock());
        if (!logFilePath_.empty()) {
            Platform::FileIdentity atPath;
            RotateWhenFull(atPath);
        }
    } catch (...) {
    }
}

bool Log::RotateWhenFull(Platform::FileIdentity& atPath) {
    if (!Platform::GetPathIdentity(logFilePathUtf8_, atPath)) {
        return false;
    }
    if (atPath.size < kRotationSize) {
        return true;
    }
    // Whether the move succeeds or not (another process may have moved the file a moment
    // earlier), the name is opened again to find the file it leads to now.
    MoveAside();
    return false;
}

void Log::MoveAside() {
    std::string stamp = TimeStampOfNow();
    std::replace(stamp.begin(), stamp.end(), ':', '.');
    const AsideLogs where(logFilePathUtf8_, WideToUtf8(FileNameExtension(logFilePath_)));
    std::vector<AsideLog> asides = where.List();
    // The move never replaces a file: a log moved aside earlier in the same second keeps its name
    // and this one takes the number after the highest of that second (not a name freed by a
    // deletion, which would make it look older than it is). Any other failure leaves the file in
    // place until the next entry tries again.
    int number = 1;
    for (const AsideLog& aside : asides) {
        if (aside.order.stamp == stamp) {
            number = std::max(number, aside.order.number + 1);
        }
    }
    for (;; ++number) {
        if (number > kMaxAsidePerSecond) {
            return;
        }
        const std::string name = where.Name(stamp, number);
        if (Platform::MoveFile(logFilePathUtf8_, where.Path(name))) {
            break;
        }
        const uint32_t error = Platform::GetLastError();
        if (error != Platform::kErrorAlreadyExists && error != Platform::kErrorFileExists) {
            return;
        }
    }
    // Only the newest are kept. The files are listed again after the move: other processes that
    // write the log may have moved it aside meanwhile, and the last to move it must see their files.
    asides = where.List();
    std::sort(asides.begin(), asides.end());
    for (size_t i = 0; i + kKeptAsideLogs < asides.size(); ++i) {
        Platform::DeleteFile(where.Path(asides[i].name));
    }
}

std::u16string Log::GetLogFilePath() const {
    Threading::ScopedLock lock(&LogLock());
    return logFilePath_;
}

std::u16string GetLogFileName() {
    std::u16string executable = GetCodeModuleFileName();
    if (executable.empty()) {
        return u"Larkwheel.log";
    }
    return WithoutExtension(GetFileName(executable)) + u".log";
}

std::u16string FormatTime(int64_t secondsSince1970) {
    return Utf8ToWide(FormatLocalTime(secondsSince1970));
}

} // namespace Larkwheel::Helper
