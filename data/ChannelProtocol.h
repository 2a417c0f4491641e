#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The shared-memory channel between the data layer and the scheduler service, one per database: a
// mailbox of 1 MiB, a client event (the client's turn is over), a server event (the service's turn
// is over) and a client semaphore that lets one exchange through at a time.
//
// The mailbox holds a signed 32-bit length at offset 0 and up to 1 048 572 payload bytes after it.
// A client writes -1 (the opener, which starts a new exchange at any point), n > 0 (a request chunk
// of n bytes) or 0 (the end of the request); the service answers each response chunk with its
// length n >= 0, and marks the last chunk of a response (LastChunk), after which the client says
// nothing more. The length field is also the turn marker: when the service takes the opener or a
// request chunk it writes kAccepted, and when the client takes a response chunk that is not the
// last it writes kNext. Each side acts on a signal only when the field shows the other side's
// answer to its own last word, so a late or repeated signal (from an exchange that timed out, or
// from a peer that died in the middle of one) is harmless; and only on a signal, never on a field
// read while it waits, since the signal of an answer taken without it would come after the next
// word, and an empty response to the end of the request (0 for 0) shows only in the signal. The
// service writes each answer only in place of the word it answers (compare-and-swap): when a client
// gave up or died in the middle of an exchange and the next client has already written its opener,
// the late answer is dropped and the opener stays.
//
// A request that fits one chunk goes in a single word when the field shows the last chunk of the
// exchange before (WholeRequest: the opener, the chunk and the end of the request at once), so that
// the whole exchange is one hand-off each way. Only then: the last chunk is the service's final
// word of an exchange, after which it writes nothing into the mailbox until it hears again, so the
// client may write the payload before any word of its own. After any other field (an exchange given
// up half-way, whose answer the service may still be writing) the client opens with -1 and waits
// for it to be taken. The service takes a whole request by writing kWorking in its place before it
// runs the statements: a client that finds kWorking when the opener's time is up knows the service
// is there and waits for the statements.
//
// A response goes out while its statements still run: the service sends a full chunk as soon as it
// has one and the client has taken the one before, so that the client reads the front of a large
// result while the service steps through the rest. The service watches for the client's kNext
// between rows without taking its signal, which then finds the service's own word and is passed
// over. A response that cannot go on from what was sent (a statement that fails after some chunks,
// a document whose declaration must change) is sent again from its start: its first chunk carries
// the restart mark (Restarted), and the client drops every byte it took before it, so that a late
// failure reaches it as the failure document and never as part of a result.
namespace Scheduler::SharedMem {

constexpr uint32_t kMappingSize = 1048576;
constexpr int32_t kMaxChunk = static_cast<int32_t>(kMappingSize) - 4;

// The largest request the service takes. A longer one is refused with a failure document and the
// channel goes on; the client ends such a request as soon as it has sent one byte past it, so
// that neither side holds or moves the rest.
constexpr size_t kMaxRequestBytes = size_t(64) << 20; // 64 MiB

constexpr int32_t kOpener = -1;
constexpr int32_t kEnd = 0;
constexpr int32_t kAccepted = -2; // written by the service
constexpr int32_t kNext = -3;     // written by the client
constexpr int32_t kWorking = -4;  // written by the service

// The marks of the two words that carry a length beside their meaning; no chunk length reaches them.
constexpr int32_t kWholeRequestMark = 1 << 29; // written by the client
constexpr int32_t kLastChunkMark = 1 << 30;    // written by the service
constexpr int32_t kRestartMark = 1 << 28;      // written by the service

constexpr int32_t WholeRequest(int32_t length) {
    return kWholeRequestMark | length;
}
constexpr int32_t LastChunk(int32_t length) {
    return kLastChunkMark | length;
}
// A response chunk that starts the response again (see above); it may be the last one too.
constexpr int32_t Restarted(int32_t word) {
    return kRestartMark | word;
}
constexpr bool IsWholeRequest(int32_t word) {
    return word >= 0 && (word & kWholeRequestMark) != 0;
}
constexpr bool IsLastChunk(int32_t word) {
    return word >= 0 && (word & kLastChunkMark) != 0;
}
constexpr bool IsRestart(int32_t word) {
    return word >= 0 && (word & kRestartMark) != 0;
}
static_assert(kMaxChunk < kRestartMark && kRestartMark < kWholeRequestMark,
              "a chunk length must not reach the marks");

// The payload length a word carries.
constexpr int32_t ChunkLength(int32_t word) {
    return word & ~(kWholeRequestMark | kLastChunkMark | kRestartMark);
}

// How long a client waits for the service to take its opener.
constexpr uint32_t kOpenerTimeoutMs = 5000;

// A view of the mailbox. The length is read with acquire and written with release ordering, so
// whoever sees a length also sees the payload written before it.
class Block {
public:
    explicit Block(void* view) : bytes_(static_cast<char*>(view)) {}

    int32_t Length() const { return __atomic_load_n(LengthWord(), __ATOMIC_ACQUIRE); }
    void SetLength(int32_t length) { __atomic_store_n(LengthWord(), length, __ATOMIC_RELEASE); }
    // Writes `length` only while the field still holds `expected`; false when it held another word.
    bool ReplaceLength(int32_t expected, int32_t length) {
        return __atomic_compare_exchange_n(LengthWord(), &expected, length, false, __ATOMIC_ACQ_REL,
                                           __ATOMIC_ACQUIRE);
    }

    char* Payload() { return bytes_ + 4; }
    const char* Payload() const { return bytes_ + 4; }

private:
    int32_t* LengthWord() const { return reinterpret_cast<int32_t*>(bytes_); }

    char* bytes_;
};

// The four names of a channel's objects.
struct ChannelNames {
    std::u16string semaphore;
    std::u16string mapping;
    std::u16string serverEvent;
    std::u16string clientEvent;
};

// The channels of the main and the log database. `instance`, when not empty, is appended to every
// name, so that a service started for tests has channels of its own beside the user's service.
ChannelNames MainDatabaseChannel(std::u16string_view instance = {});
ChannelNames LogDatabaseChannel(std::u16string_view instance = {});

// The name of the lock that the service holds on a channel for as long as it serves it. The kernel
// frees it when the service dies, which is how a client tells a dead service from a slow one.
std::u16string ServiceLockName(std::u16string_view mappingName);

} // namespace Scheduler::SharedMem
