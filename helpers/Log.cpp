#include "helpers/Log.h"

#include "helpers/GlobalLocks.h"
#include "helpers/ModuleFiles.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/LocalTime.h"
#include "platform/ThreadId.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace Larkwheel::Helper {

namespace {

constexpr uint64_t kRotationSize = 0x200000; // 2 MiB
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
    entry_ += message;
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
    Platform::FileIdentity atPath;
    const bool isOpenFile = RotateWhenFull(atPath) && file_.IsOpen() && atPath.IsSameFile(file_.Identity());
    if (isOpenFile || file_.Open(logFilePathUtf8_)) {
        file_.Append(entry_.data(), entry_.size());
    }
}

void Log::SetLogFile(const std::u16string& path, int32_t level) {
    LastErrorKeeper keeper;
    Threading::ScopedLock lock(&LogLock());
    if (path != logFilePath_) {
        // Opening creates the file; a path that cannot be opened leaves the log where it was.
        const std::string utf8 = WideToUtf8(path);
        Platform::AppendFile opened;
        if (!path.empty() && opened.Open(utf8)) {
            logFilePath_ = path;
            logFilePathUtf8_ = utf8;
            file_ = std::move(opened);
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
    const std::u16string base = WithoutExtension(logFilePath_) + Utf8ToWide(stamp);
    // The move never replaces a file: a log moved aside earlier in the same second keeps its name
    // and this one takes the next free number. Any other failure leaves the file in place until the
    // next entry tries again.
    std::u16string aside = base + FileNameExtension(logFilePath_);
    for (int number = 2; !Platform::MoveFile(logFilePathUtf8_, WideToUtf8(aside)); ++number) {
        const uint32_t error = Platform::GetLastError();
        if ((error != Platform::kErrorAlreadyExists && error != Platform::kErrorFileExists) ||
            number > kMaxAsidePerSecond) {
            return;
        }
        aside = base + u" (" + Utf8ToWide(std::to_string(number)) + u")" + FileNameExtension(logFilePath_);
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
