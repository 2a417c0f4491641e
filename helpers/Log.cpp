#include "helpers/Log.h"

#include "helpers/FileAttributes.h"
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

// Opens the file (creating it when missing) without following a link, and closes it again.
bool CanAppendTo(const std::u16string& path) {
    return !path.empty() && Platform::AppendToFile(WideToUtf8(path), nullptr, 0);
}

} // namespace

Log& Log::Instance() {
    static Log log;
    return log;
}

Log::Log() : version_(GetFileVersion(GetCodeModuleFileName())) {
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
        std::string entry;
        switch (type) {
        case LogEntryType::Trace:
            entry = "TRACE \t(";
            break;
        case LogEntryType::Warning:
            entry = "WARNING\t(";
            break;
        case LogEntryType::Error:
            entry = std::string(kErrorFrame) + "ERROR \t(";
            break;
        }
        entry += "DLL v." + WideToUtf8(FileVersionToText(version_));
        entry += " ThredID: ";
        AppendNumber(entry, Platform::CurrentThreadId());
        entry += "; " + WideToUtf8(FormatTime(Now()));
        entry += "): " + message + "\r\n";
        if (type == LogEntryType::Error) {
            entry += kErrorFrame;
        }

        Threading::ScopedLock lock(&LogLock());
        if (!logFilePath_.empty()) {
            // A long-running program writes one entry per built-in call: the log moves aside as
            // soon as it has reached its size, not only when the program starts. The newest entry
            // always lands in the file of the log's own name.
            Rotate();
            Platform::AppendToFile(WideToUtf8(logFilePath_), entry.data(), entry.size());
        }
    } catch (...) {
        // The log never interrupts its caller.
    }
}

void Log::SetLogFile(const std::u16string& path, int32_t level) {
    LastErrorKeeper keeper;
    Threading::ScopedLock lock(&LogLock());
    if (path != logFilePath_) {
        if (CanAppendTo(path)) {
            logFilePath_ = path;
        }
        Rotate();
    }
    level_ = level;
}

void Log::Rotate() {
    LastErrorKeeper keeper;
    try {
        Threading::ScopedLock lock(&LogLock());
        if (logFilePath_.empty() || GetFileSize(logFilePath_) < kRotationSize) {
            return;
        }
        std::u16string stamp = FormatTime(Now());
        std::replace(stamp.begin(), stamp.end(), u':', u'.');
        const std::u16string base = WithoutExtension(logFilePath_) + stamp;
        // The move never replaces a file: a log moved aside earlier in the same second keeps its
        // name and this one takes the next free number. Any other failure leaves the file in
        // place until the next entry tries again.
        std::u16string aside = base + FileNameExtension(logFilePath_);
        for (int number = 2; !Platform::MoveFile(WideToUtf8(logFilePath_), WideToUtf8(aside)); ++number) {
            const uint32_t error = Platform::GetLastError();
            if ((error != Platform::kErrorAlreadyExists && error != Platform::kErrorFileExists) ||
                number > kMaxAsidePerSecond) {
                return;
            }
            aside =
                base + u" (" + Utf8ToWide(std::to_string(number)) + u")" + FileNameExtension(logFilePath_);
        }
    } catch (...) {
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
    return Utf8ToWide(text);
}

} // namespace Larkwheel::Helper
