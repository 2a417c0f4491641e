/*
 * Wraps a platform file handle. Every open goes through OpenWith, which picks access and sharing
 * from readOnly_. Reads and writes go through TransferRetrying, which repeats a failing platform
 * call on the part not yet moved. Failures become Exception with the text of the thread's last
 * error, and ThrowErrorText first sets that error to a chosen code. ReadAll sizes its buffer from
 * the file size before reading, and ReadTextFile builds on it.
 */
#include "helpers/File.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "platform/system/LastError.h"

#include <new>

namespace Larkwheel::Helper {

namespace {

// This counts failed calls within one transfer. A success ends the loop, so every failure is
// followed by another try, and the fifth failure throws.
constexpr int kAttempts = 5;

[[noreturn]] void ThrowLastErrorText() {
    throw Exception(GetLastErrorText());
}

// Setting the last error first makes GetLastErrorText report this code rather than whatever the
// last call left.
[[noreturn]] void ThrowErrorText(uint32_t code) {
    Platform::SetLastError(code);
    ThrowLastErrorText();
}

// Moves `count` bytes from the file position with `transfer` (offset, count, done), which answers
// whether it succeeded; it moves everything or stops at the end of the file. The bytes of a failed
// call stay moved and the next attempt goes on after them; kAttempts failures in a row throw.
// A success after failures leaves no stale last error behind.
template <class Transfer>
size_t TransferRetrying(size_t count, Transfer transfer) {
    size_t total = 0;
    int failures = 0;
    for (;;) {
        size_t done = 0;
        // Each retry asks only for the rest: with count 100 and a failed call that moved 40 bytes,
        // the next call asks for 60 bytes at offset 40.
        bool succeeded = transfer(total, count - total, done);
        total += done;
        // A successful call ends the transfer even when it moved less than asked, which is how the
        // end of the file stops a read.
        if (succeeded) {
            break;
        }
        if (++failures == kAttempts) {
            ThrowLastErrorText();
        }
    }
    if (failures > 0) {
        Platform::SetLastError(Platform::kErrorSuccess);
    }
    return total;
}

} // namespace

void File::Create(const std::u16string& path) {
    OpenWith(path, Platform::FileDisposition::CreateAlways);
}

void File::Open(const std::u16string& path) {
    OpenWith(path, Platform::FileDisposition::OpenExisting);
}

void File::OpenOrCreate(const std::u16string& path, bool /*withSecurity*/) {
    OpenWith(path, Platform::FileDisposition::OpenAlways);
}

void File::OpenWith(const std::u16string& path, Platform::FileDisposition disposition) {
    // An open object must be closed first, so an open handle is never overwritten.
    if (IsOpen()) {
        throw Exception(u"File is already opened.");
    }
    auto access =
        readOnly_ ? Platform::FileAccess::ReadSharingAll : Platform::FileAccess::ReadWriteSharingRead;
    // The platform layer takes UTF-8 paths.
    handle_ = Platform::OpenFile(WideToUtf8(path), access, disposition);
    if (!IsOpen()) {
        ThrowLastErrorText();
    }
    Platform::SetLastError(Platform::kErrorSuccess);
}

void File::ThrowIfClosed() const {
    if (!IsOpen()) {
        throw Exception(u"File is not open.");
    }
}

size_t File::ReadRetrying(uint8_t* buffer, size_t count) {
    return TransferRetrying(count, [&](size_t offset, size_t wanted, size_t& done) {
        return Platform::ReadFile(handle_, buffer + offset, wanted, done);
    });
}

void File::WriteRetrying(const uint8_t* buffer, size_t count) {
    TransferRetrying(count, [&](size_t offset, size_t wanted, size_t& done) {
        return Platform::WriteFile(handle_, buffer + offset, wanted, done);
    });
}

void File::ReadAll(std::vector<uint8_t>& bytes) {
    ThrowIfClosed();
    bytes.clear();
    uint64_t size = 0;
    if (!Platform::GetFileSize(handle_, size)) {
        ThrowLastErrorText();
    }
    // An empty file returns the cleared vector without a read call.
    if (size == 0) {
        return;
    }
    try {
        // On a platform where size_t is narrower than 64 bits, a size beyond what a vector can
        // hold takes the same path as a failed allocation, so both end as the out-of-memory error
        // text.
        if (size > bytes.max_size()) {
            throw std::bad_alloc();
        }
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        ThrowErrorText(Platform::kErrorNotEnoughMemory);
    }
    bytes.resize(ReadRetrying(bytes.data(), bytes.size())); // shorter when the file shrank meanwhile
}

void File::Read(std::vector<uint8_t>& bytes, uint32_t count) {
    ThrowIfClosed();
    // The buffer is zero-filled to count bytes for the read, then trimmed to what was read: asking
    // for 100 bytes 30 bytes before the end leaves 30.
    bytes.assign(count, 0);
    bytes.resize(ReadRetrying(bytes.data(), count));
}

void File::Write(const std::vector<uint8_t>& bytes, uint32_t count) {
    ThrowIfClosed();
    // A zero count returns before the size check, so even an empty vector is accepted.
    if (count == 0) {
        return;
    }
    // A count larger than the vector fails with the invalid-parameter text instead of reading past
    // the vector's data.
    if (count > bytes.size()) {
        ThrowErrorText(Platform::kErrorInvalidParameter);
    }
    WriteRetrying(bytes.data(), count);
}

void File::SeekToBegin() {
    ThrowIfClosed();
    if (!Platform::SetFilePointer(handle_, Platform::FileOrigin::Begin)) {
        ThrowLastErrorText();
    }
}

void File::SeekToEnd() {
    ThrowIfClosed();
    if (!Platform::SetFilePointer(handle_, Platform::FileOrigin::End)) {
        ThrowLastErrorText();
    }
}

void File::Truncate() {
    // The file is cut at position 0 and the position stays there; SeekToBegin also supplies the
    // closed-file check.
    SeekToBegin();
    if (!Platform::SetEndOfFile(handle_)) {
        ThrowLastErrorText();
    }
}

std::string ReadTextFile(const std::u16string& path) {
    // A read-only object opens with full sharing, so other writers may keep the file open
    // meanwhile.
    File file(true);
    file.Open(path);
    std::vector<uint8_t> bytes;
    file.ReadAll(bytes);
    file.Close();
    constexpr uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    // The mark is skipped only when all three bytes are present; a file of two bytes comes back
    // whole.
    size_t skip = bytes.size() >= 3 && std::equal(kByteOrderMark, kByteOrderMark + 3, bytes.begin()) ? 3 : 0;
    return std::string(bytes.begin() + skip, bytes.end());
}

} // namespace Larkwheel::Helper
