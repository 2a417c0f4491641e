#include "service/core/ChannelServer.h"

#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/KernelObjectFolder.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "service/core/ChannelTaken.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

namespace SchedulerService {

using namespace Scheduler::SharedMem;

namespace {

// How often an idle channel looks at the stop flag.
constexpr uint32_t kStopPollMs = 200;
// How long a starting service waits for the lock, which a client's liveness probe holds for an
// instant; a service that holds it for good is another running service.
constexpr uint32_t kServiceLockWaitMs = 2000;
// How long a stopping service waits for its client to take the rest of a response.
constexpr std::chrono::milliseconds kFinishResponseMs{2000};
// The response buffer is kept for the next response up to this size: the results of the program's
// lists are written without growing it, and a rare huge one gives its memory back.
constexpr size_t kKeptResponseBytes = size_t(8) << 20;

// A named object is a file in the user's folder of kernel objects: a failure names the folder tried
// (a user without a home or /run/user/<uid> of its own has none that can be made) and the reason.
template <typename T>
std::unique_ptr<T> Made(std::unique_ptr<T> object, const std::u16string& name) {
    if (!object) {
        std::string reason = WideToUtf8(Larkwheel::Helper::GetLastErrorText());
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
            reason.pop_back();
        }
        throw std::runtime_error("Cannot create the kernel object '" + WideToUtf8(name) + "' in " +
                                 Platform::KernelObjectFolderText() + ": " + reason + ".");
    }
    return object;
}

} // namespace

ChannelServer::ChannelServer(const ChannelNames& names, Handler handler, Refusal oversized)
    : handler_(std::move(handler)), oversized_(std::move(oversized)) {
    std::u16string lockName = ServiceLockName(names.mapping);
    serviceLock_ = Made(Platform::SharedSemaphore::Create(WideToUtf8(lockName), 1, 1), lockName);
    if (Platform::WaitForObject(*serviceLock_, kServiceLockWaitMs) != Platform::kWaitObject0) {
        throw ChannelTaken("Another scheduler service already serves '" + WideToUtf8(names.mapping) + "'.");
    }
    mapping_ = Made(Platform::SharedMemory::Create(WideToUtf8(names.mapping), kMappingSize), names.mapping);
    // Events made here start unsignalled; existing ones keep the state their clients gave them.
    serverEvent_ =
        Made(Platform::SharedEvent::Create(WideToUtf8(names.serverEvent), false), names.serverEvent);
    clientEvent_ =
        Made(Platform::SharedEvent::Create(WideToUtf8(names.clientEvent), false), names.clientEvent);
    block_ = Block(mapping_->Data());
}

ChannelServer::~ChannelServer() = default;

void ChannelServer::Serve(const std::atomic<bool>& stop) {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> giveUpAt;
    TakeSignal();
    for (;;) {
        // A response already under way is still handed over, for a while, once stop is asked.
        if (stop.load()) {
            if (state_ != State::Responding) {
                break;
            }
            if (!giveUpAt) {
                giveUpAt = Clock::now() + kFinishResponseMs;
            } else if (Clock::now() > *giveUpAt) {
                break;
            }
        }
        uint32_t result = NextSignalPlace().Wait(*clientEvent_, kStopPollMs, *serverEvent_);
        if (result == Platform::kWaitObject0) {
            TakeSignal();
        } else if (result != Platform::kWaitTimeout) {
            throw std::runtime_error("Waiting for a client of the channel failed.");
        }
    }
}

Platform::HandOffWait& ChannelServer::NextSignalPlace() {
    switch (state_.load()) {
    case State::Receiving:
        return requestChunk_;
    case State::Responding:
        return responseTaken_;
    default:
        return betweenExchanges_;
    }
}

void ChannelServer::TakeSignal() {
    // Reset before reading: a signal that arrives after this point is taken on the next round.
    clientEvent_->Reset();
    int32_t length = block_.Length();
    if (length == kOpener) {
        state_ = State::Receiving;
        request_.clear();
        requestTooLarge_ = false;
        Answer(kOpener, kAccepted);
        return;
    }
    if (IsWholeRequest(length)) {
        TakeWholeRequest(length);
        return;
    }
    if (state_ == State::Receiving) {
        TakeRequestChunk(length);
    } else if (state_ == State::Responding && length == kNext) {
        SendNextChunk(kNext);
    }
    // Anything else is this side's own last word, or a signal of an exchange that is over.
}

bool ChannelServer::ClientGaveUp() const {
    // Only the holder of the client semaphore writes; an opener during an answer means the client
    // that asked has let the semaphore go and another one has begun.
    return state_ == State::Answering && block_.Length() == kOpener;
}

void ChannelServer::TakeWholeRequest(int32_t word) {
    // A new exchange, as with an opener, whose request is all in the mailbox.
    state_ = State::Idle;
    const int32_t length = ChunkLength(word);
    if (length > kMaxChunk) {
        return;
    }
    request_.assign(block_.Payload(), static_cast<size_t>(length));
    requestTooLarge_ = false;
    // Taken before the statements run, so that the client waits for them past the opener's time;
    // a client that has taken its word back has given up on the request, which then never runs.
    if (block_.ReplaceLength(word, kWorking)) {
        Respond(kWorking);
    }
}

void ChannelServer::TakeRequestChunk(int32_t length) {
    if (length == kEnd) {
        Respond(kEnd);
    } else if (length > 0 && length <= kMaxChunk) {
        TakeRequestBytes(static_cast<size_t>(length));
        Answer(length, kAccepted);
    }
}

void ChannelServer::TakeRequestBytes(size_t length) {
    // Past the limit the request is only counted out: a request of any size, or one that memory
    // cannot hold, is refused without ending the service.
    if (!requestTooLarge_ && request_.size() + length <= kMaxRequestBytes) {
        try {
            request_.append(block_.Payload(), length);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    requestTooLarge_ = true;
    request_.clear();
    request_.shrink_to_fit();
}

void ChannelServer::Respond(int32_t heard) {
    state_ = State::Answering;
    firstHeard_ = heard;
    responseSent_ = 0;
    chunkSent_ = restart_ = abandoned_ = false;
    response_.clear();
    response_ = requestTooLarge_ ? oversized_() : handler_(request_, std::move(response_), *this);
    requestTooLarge_ = false;
    request_.clear();
    request_.shrink_to_fit();
    state_ = State::Responding;
    if (abandoned_) {
        EndResponse();
    } else if (!chunkSent_) {
        SendNextChunk(heard);
    } else if (block_.Length() == kNext) {
        // The client asked for the next chunk while the handler wrote; its signal, still set, finds
        // this side's answer later and is passed over.
        SendNextChunk(kNext);
    }
}

void ChannelServer::Grown(const std::string& document) {
    // Only full chunks go ahead of the end: each costs a hand-off each way.
    if (abandoned_ || document.size() - responseSent_ < static_cast<size_t>(kMaxChunk)) {
        return;
    }
    int32_t heard = firstHeard_;
    if (chunkSent_) {
        // Looked at without the signal: the rows go on while the client reads the chunk before.
        if (block_.Length() != kNext) {
            return;
        }
        heard = kNext;
    }
    SendChunk(document, heard, static_cast<size_t>(kMaxChunk), false);
}

void ChannelServer::Rewritten() {
    if (chunkSent_) {
        responseSent_ = 0;
        restart_ = true;
    }
}

void ChannelServer::SendNextChunk(int32_t heard) {
    const size_t size = std::min(response_.size() - responseSent_, static_cast<size_t>(kMaxChunk));
    // The last chunk is marked: the client takes it without a further word, and the next client
    // may write its request before its first word (see ChannelProtocol.h).
    const bool last = responseSent_ + size == response_.size();
    if (!SendChunk(response_, heard, size, last) || last) {
        EndResponse();
    }
}

bool ChannelServer::SendChunk(const std::string& document, int32_t heard, size_t size, bool last) {
    std::memcpy(block_.Payload(), document.data() + responseSent_, size);
    int32_t word = static_cast<int32_t>(size);
    word = last ? LastChunk(word) : word;
    word = restart_ ? Restarted(word) : word;
    if (!Answer(heard, word)) {
        abandoned_ = true;
        return false;
    }
    responseSent_ += size;
    chunkSent_ = true;
    restart_ = false;
    return true;
}

void ChannelServer::EndResponse() {
    // Over, or nobody waits for it any more: the next client's opener is taken on the next round.
    state_ = State::Idle;
    response_.clear();
    if (response_.capacity() > kKeptResponseBytes) {
        response_.shrink_to_fit();
    }
}

bool ChannelServer::Answer(int32_t heard, int32_t length) {
    // In place of the word answered only: an opener written since then is never overwritten.
    if (!block_.ReplaceLength(heard, length)) {
        return false;
    }
    serverEvent_->Set();
    return true;
}

} // namespace SchedulerService
