#include "data/SharedMemClient.h"

#include "data/FormatLastError.h"
#include "data/SchedulerException.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/HugePages.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Scheduler::SharedMem {

namespace {

// The longest the client waits for one answer inside an exchange. The service answers request
// chunks at once; response chunks come as its statements step through their rows, which take far
// less.
constexpr uint32_t kExchangeStepTimeoutMs = 120000;
// How often a waiting client checks that the service is still there.
constexpr uint32_t kLivenessPollMs = 100;

const char16_t* const kNotResponding = u"ScheduledJobs service is not responding.";
const char16_t* const kServiceStopped = u"ScheduledJobs service stopped during the exchange.";
const char16_t* const kServiceStalled = u"ScheduledJobs service did not answer within 120 seconds.";

// Gives the client semaphore back on every way out of an exchange.
class HeldSemaphore {
public:
    explicit HeldSemaphore(Threading::Semaphore& semaphore) : semaphore_(semaphore) { semaphore_.Lock(); }
    ~HeldSemaphore() { semaphore_.Unlock(); }
    HeldSemaphore(const HeldSemaphore&) = delete;
    HeldSemaphore& operator=(const HeldSemaphore&) = delete;

private:
    Threading::Semaphore& semaphore_;
};

// A response word other than a length of 0 to kMaxChunk, marked last or not, would read past the
// mailbox.
int32_t CheckedResponseWord(int32_t word) {
    const int32_t length = word >= 0 ? word & ~(kLastChunkMark | kRestartMark) : word;
    if (length < 0 || length > kMaxChunk) {
        throw Exception(u"ScheduledJobs service answered outside the protocol (chunk length " +
                        Utf8ToWide(std::to_string(word)) + u").");
    }
    return word;
}

bool IsResponseWord(int32_t word) {
    return word >= 0 && !IsWholeRequest(word);
}

// Fills `out` from the request as far as it goes, up to `capacity`.
size_t FillChunk(const Client::RequestSource& request, char* out, size_t capacity) {
    size_t filled = 0;
    while (filled < capacity) {
        size_t written = request(out + filled, capacity - filled);
        if (written == 0) {
            break;
        }
        filled += written;
    }
    return filled;
}

} // namespace

Client::Client(const std::u16string& semaphoreName, const std::u16string& mappingName,
               const std::u16string& serverEventName, const std::u16string& clientEventName)
    : mappingName_(mappingName), serverEvent_(serverEventName), clientEvent_(clientEventName),
      clientSemaphore_(semaphoreName) {
    // The mapping is per user and owner-only (the platform's kernel objects), never open to other
    // accounts: the channel carries SQL that the service runs.
    mapping_ = Platform::SharedMemory::Create(WideToUtf8(mappingName_), mappingSize_);
    if (!mapping_ || mapping_->Size() < mappingSize_) {
        throw Exception(DataManager::FormatLastError());
    }
    block_ = Block(mapping_->Data());
    serviceLock_ = Platform::SharedSemaphore::Create(WideToUtf8(ServiceLockName(mappingName_)), 1, 1);
    if (!serviceLock_) {
        throw Exception(DataManager::FormatLastError());
    }
}

Client::~Client() {
    // The view and the mapping first, then the semaphore and the events; this client's semaphore
    // gives back only a count it holds, which it never does outside Transact.
    block_ = Block(nullptr);
    mapping_.reset();
}

void Client::Transact(const std::vector<char>& request, std::vector<char>& response) {
    Transact(request.data(), request.size(), response);
}

void Client::Transact(const char* request, size_t size, std::vector<char>& response, ResponseReader* reader) {
    size_t sent = 0;
    TransactWritten(
        [&](char* out, size_t capacity) {
            size_t chunk = std::min(size - sent, capacity);
            if (chunk == 0) {
                return chunk; // an empty request may have no bytes at all
            }
            std::memcpy(out, request + sent, chunk);
            sent += chunk;
            return chunk;
        },
        response, reader);
}

void Client::TransactWritten(const RequestSource& request, std::vector<char>& response,
                             ResponseReader* reader) {
    HeldSemaphore held(clientSemaphore_);
    response.clear();
    if (!IsLastChunk(block_.Length())) {
        Open();
        SendRequest(request, 0);
        ReceiveResponse(EndRequest(), response, reader);
        return;
    }
    // The exchange before ended in order, so the service writes nothing into the mailbox until it
    // hears this client: the first chunk goes in before any word.
    const size_t first = FillChunk(request, block_.Payload(), static_cast<size_t>(kMaxChunk));
    if (first < static_cast<size_t>(kMaxChunk)) {
        ReceiveResponse(SendWholeRequest(static_cast<int32_t>(first)), response, reader);
        return;
    }
    Open();
    SendRequest(request, first);
    ReceiveResponse(EndRequest(), response, reader);
}

void Client::Open() {
    Say(kOpener);
    // A client that gave up on an earlier opener left it in the mailbox; the service treats every
    // opener as the start of a new exchange, so this one brings the channel back in step.
    AwaitAnswer(
        openerAnswer_, [](int32_t length) { return length == kAccepted; }, kOpenerTimeoutMs, true);
}

void Client::SendRequest(const RequestSource& request, size_t written) {
    // Chunks are written where the service reads them, each as full as the source goes; the first
    // may already be there.
    size_t chunk =
        written > 0 ? written : FillChunk(request, block_.Payload(), static_cast<size_t>(kMaxChunk));
    size_t sent = 0;
    while (chunk > 0) {
        Say(static_cast<int32_t>(chunk));
        AwaitAnswer(
            chunkAnswer_, [](int32_t length) { return length == kAccepted; }, kExchangeStepTimeoutMs, false);
        sent += chunk;
        if (sent > kMaxRequestBytes) {
            break; // the service refuses it whatever follows: the rest is neither made nor moved
        }
        chunk = FillChunk(request, block_.Payload(), static_cast<size_t>(kMaxChunk));
    }
}

int32_t Client::EndRequest() {
    Say(kEnd);
    // The answer to the end of the request is the first response chunk, which may itself be 0:
    // the signal alone tells it from the word.
    return CheckedResponseWord(AwaitAnswer(
        firstResponseChunk_, [](int32_t) { return true; }, kExchangeStepTimeoutMs, false));
}

int32_t Client::SendWholeRequest(int32_t length) {
    Say(WholeRequest(length));
    // The word is the opener too: a service that does not take it within the opener's time is not
    // there, one that has taken it (kWorking) runs the statements.
    return CheckedResponseWord(AwaitAnswer(firstResponseChunk_, IsResponseWord, kOpenerTimeoutMs, true));
}

void Client::ReceiveResponse(int32_t word, std::vector<char>& response, ResponseReader* reader) {
    // A plain 0 ends a response too: a service that marks no last chunk ends with it.
    while (word != kEnd) {
        if (IsRestart(word)) {
            response.clear();
            if (reader) {
                reader->Restarted();
            }
        }
        const auto length = static_cast<size_t>(ChunkLength(word));
        // A large response grows into storage asked for huge pages.
        Platform::MakeRoomWithHugePages(response, length);
        response.insert(response.end(), block_.Payload(), block_.Payload() + length);
        if (IsLastChunk(word)) {
            return;
        }
        // The chunk is out of the mailbox: the service writes the next one while this one is read.
        Say(kNext);
        if (reader) {
            reader->Arrived({response.data(), response.size()});
        }
        word = CheckedResponseWord(AwaitAnswer(
            nextResponseChunk_, [](int32_t value) { return value != kNext; }, kExchangeStepTimeoutMs, false));
    }
}

void Client::Say(int32_t length) {
    lastWord_ = length;
    // Whatever the server event still holds belongs to an earlier word; the answer to this one
    // sets it anew. Cleared before the word is written: the service may take the word at once (it
    // reads the field on any signal, a late one of an earlier word too), and a clear after the
    // write could wipe the signal of its answer, leaving this side to wait for a signal that came.
    serverEvent_.SetState(false);
    block_.SetLength(length);
    clientEvent_.SetState(true);
}

int32_t Client::AwaitAnswer(Platform::HandOffWait& place, const AnswerTest& isAnswer, uint32_t timeoutMs,
                            bool serviceMayBeAbsent) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        uint32_t slice = static_cast<uint32_t>(std::clamp<long long>(left, 0, kLivenessPollMs));
        uint32_t result = place.Wait(*serverEvent_.Handle(), slice, *clientEvent_.Handle());
        if (result == Platform::kWaitFailed) {
            throw Exception(DataManager::FormatLastError());
        }
        bool signalled = result == Platform::kWaitObject0;
        if (signalled) {
            serverEvent_.SetState(false);
            // Only with its signal: an answer read from the mailbox before the service signalled it
            // (the service preempted between the two) would leave that signal to come after this
            // side's next word, and the end of a request (0) would take it for an empty response.
            int32_t length = block_.Length();
            if (isAnswer(length)) {
                return length;
            }
        }
        if (serviceMayBeAbsent) {
            // The word is taken back (an opener in its place, which runs nothing) unless the
            // service has taken it: a request the client reports as not sent never runs later.
            const bool taken =
                block_.Length() == kWorking || (left <= 0 && !block_.ReplaceLength(lastWord_, kOpener));
            if (taken) {
                // Its statements run: from here on the service is watched as in any step.
                serviceMayBeAbsent = false;
                deadline = Clock::now() + std::chrono::milliseconds(kExchangeStepTimeoutMs);
            } else if (left <= 0) {
                throw Exception(kNotResponding);
            }
        } else if (!signalled && !ServiceIsRunning()) {
            throw Exception(kServiceStopped);
        } else if (left <= 0) {
            throw Exception(kServiceStalled);
        }
    }
}

bool Client::ServiceIsRunning() {
    // The service holds the lock for as long as it serves the channel; the kernel gives it back
    // when the service dies. Taking it means there is no service.
    if (Platform::WaitForObject(*serviceLock_, 0) != Platform::kWaitObject0) {
        return true;
    }
    serviceLock_->Release(1);
    return false;
}

} // namespace Scheduler::SharedMem
