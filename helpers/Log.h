#pragma once

#include "helpers/FileVersion.h"
#include "platform/files/AppendFile.h"
#include "platform/files/FileNameWatch.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

// The helper log: a text file beside the running executable, named after it with ".log", where the
// function wrapper records every call of a built-in function (TRACE) and every failure it turns into a
// script error (ERROR). Writing the log never fails for its caller: a log that cannot be written is
// silently not written.
//
// Entry layout (UTF-8, CR LF line ends, no header):
//   TRACE \t(DLL v.1.0.0.0 ThredID: 4242; 2026-03-09 14:05:07): message\r\n
// "WARNING\t(" and "ERROR \t(" start the other two kinds; an ERROR entry is framed by lines of 51 "*".
//
// Each entry is appended with one write in append mode, so entries of several threads and of
// several processes sharing the file never overlap or get lost. The file is set up once per process,
// at first use; a file of 2 MiB or more is then, and before every entry, moved aside under a name
// with a time stamp (and " (2)", " (3)" ... for further files of the same second). An entry that
// another process appends while the file moves lands in the moved file: none is lost. Of the files
// moved aside, the newest kKeptAsideLogs are kept: moving one more aside deletes the oldest, so the
// log and its files stay within a bounded size. A message longer than 64 KiB is cut with a mark, so
// that a file passes its size by at most about one entry of each writer.
// A symbolic link in place of the log file is not followed: the log is then not written. Nor is it
// written to another account's file, a FIFO or anything else but a regular file of the user's own
// (Platform::AppendFile::Open): that account may write the folder (a made program in the system's
// temporary folder) and would read the entries, or hold the program up. The reason goes to standard
// error, once for each reason.
//
// The file stays open between entries (not inherited by programs this process starts), and an entry
// goes to the file of the log's name: when another process has moved the log aside, removed or
// replaced it, the file of that name is opened (or created) again. A watch on the name
// (platform/files/FileNameWatch.h) tells of such a change without a system call, so that an entry is one
// write. The name is looked at only when the watch reports something, and for entries of threads
// other than the watching one until one of them has written a number of entries and the watch moves
// to it; without the watch, before every entry. The file's size is looked at after half of what is
// left below its size once the file has grown by this process's own entries alone for a while: a
// log only this process writes moves aside at the entry that reaches its size, after about a dozen
// looks. Once the file grew by more than its own entries, a writer looks every 16 KiB and before each
// entry near the size, so that the writers of a shared log move it aside as soon as it is full.
namespace Larkwheel::Helper {

enum class LogEntryType { Trace = 0, Warning = 1, Error = 2 };

// How many moved-aside files of one log are kept.
constexpr size_t kKeptAsideLogs = 5;

class Log {
public:
    // The process-wide log, set up at the first call.
    static Log& Instance();

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Writes a TRACE entry while the level is 0 or less.
    void LogTrace(const std::u16string& message);
    void LogError(const std::u16string& message);
    // Formats one entry around the message bytes, written as they are, and appends it.
    void WriteEntry(LogEntryType type, const std::string& message);

    // Uses `path` from now on when it can be opened or created (keeping the old file otherwise),
    // rotates it when it is a new path, and sets the level.
    void SetLogFile(const std::u16string& path, int32_t level);
    // Moves a log file of 2 MiB or more aside: Tool.log becomes "Tool2026-03-09 14.05.07.log".
    // Never replaces a file; a failure leaves the log in place.
    void Rotate();

    int32_t GetLevel() const { return level_; }
    std::u16string GetLogFilePath() const;
    // Whether the name is watched where the system allows it (the default) or looked at before
    // every entry: both must leave the same entries in the same files.
    void SetNameWatch(bool on);

private:
    Log();

    // Lays the entry out in entry_.
    void FormatEntry(LogEntryType type, const std::string& message);
    // The time stamp of this second, formatted once per second.
    const std::string& TimeStampOfNow();
    // Appends entry_ to the file of the log's name, opening that file when the open one is no
    // longer it.
    void AppendEntry();
    // Watches the log's name, then looks at it: the watch holds when the name still leads to the
    // open file. Sets when the file's size is next looked at.
    void WatchTheOpenFile();
    void AppendToOpenFile();
    // Notes a look at the open file's size: whether the file grew by more than this process's own
    // entries since the last look, and so what this process may append before the next.
    void NoteSizeLook(const Platform::FileIdentity& atPath);
    void StopWatching();
    // Opens the file of the log's name into `file`; tells on standard error why what lies there
    // was refused, when that differs from what was told last.
    bool OpenLogFile(const std::string& path, Platform::AppendFile& file);
    // Moves the file at the log's path aside when it has reached its size. True when the path
    // leads to a file below that size, whose identity is then in `atPath`.
    bool RotateWhenFull(Platform::FileIdentity& atPath);
    // Moves the full log aside under a free name with the time stamp, then deletes all but the
    // newest kKeptAsideLogs files moved aside from the log's name.
    void MoveAside();

    // All guarded by LogLock.
    std::u16string logFilePath_;
    std::string logFilePathUtf8_;
    Platform::AppendFile file_;
    Platform::FileNameWatch watch_;
    bool nameWatchOn_ = true;
    uint32_t watchingThread_ = 0; // 0: nothing watched
    uint32_t entriesOfOtherThreads_ = 0;
    // What this process may still append before it looks at the file's size again.
    uint64_t bytesBeforeSizeLook_ = 0;
    // The open file's size at a look, and what this process had appended by then.
    struct SizeLook {
        Platform::FileIdentity file;
        uint64_t ownBytes = 0;
    };
    uint64_t ownBytes_ = 0; // all this process has appended
    SizeLook lastSizeLook_;
    bool othersWrite_ = false; // another process was seen appending to the log
    uint64_t aloneBytes_ = 0;  // appended while the log grew by this process's entries alone
    bool lookedAtSize_ = false;
    std::chrono::steady_clock::time_point firstSizeLook_;
    std::string entry_;
    std::string toldRefusal_; // the last refusal told on standard error
    int64_t stampedSecond_ = std::numeric_limits<int64_t>::min();
    std::string timeStamp_;

    std::atomic<int32_t> level_{0};
    const std::string versionText_; // "DLL v.1.0.0.0"
};

// The log's file name without folder: the executable's file name with its extension replaced by ".log"
// ("Larkwheel.log" when the executable is unknown).
std::u16string GetLogFileName();

// Local time as "2026-03-09 14:05:07"; "" when the time cannot be converted.
std::u16string FormatTime(int64_t secondsSince1970);

} // namespace Larkwheel::Helper
