#pragma once

#include "data/ChannelProtocol.h"
#include "platform/kernel_objects/HandOffWait.h"
#include "service/core/DocumentOutlet.h"
#include "service/core/RequestAnswer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {
class SharedEvent;
class SharedMemory;
class SharedSemaphore;
} // namespace Platform

namespace SchedulerService {

// The service's end of one database channel: takes each request chunk by chunk, has it answered,
// and hands the answer back chunk by chunk, the first ones while the handler still writes it (see
// data/ChannelProtocol.h).
class ChannelServer : private DocumentOutlet {
public:
    // Turns a request's bytes into the response's bytes; `buffer` is the last response's, emptied,
    // for the handler to write the next one into, and `outlet` takes the response as it grows.
    using Handler =
        std::function<std::string(std::string_view request, std::string buffer, DocumentOutlet& outlet)>;
    // The response to a request longer than kMaxRequestBytes, which is never held whole.
    using Refusal = std::function<std::string()>;

    // Opens or creates the channel's mapping and events and takes the channel's service lock, which
    // it holds for its life. Throws std::runtime_error when an object cannot be made or another
    // service already serves the channel.
    ChannelServer(const Scheduler::SharedMem::ChannelNames& names, Handler handler,
                  Refusal oversized = AnswerOversizedRequest);
    ~ChannelServer() override;
    ChannelServer(const ChannelServer&) = delete;
    ChannelServer& operator=(const ChannelServer&) = delete;

    // Serves the channel until `stop` becomes true (noticed within a fraction of a second; a response
    // under way is still handed over). A client that wrote its opener before the service started is
    // answered first.
    void Serve(const std::atomic<bool>& stop);

    // True while the handler runs for a client that has given up or died: another client has
    // written its opener since. Any thread may ask; the answer under way can then be cut short.
    bool ClientGaveUp() const;

private:
    enum class State { Idle, Receiving, Answering, Responding };

    // Where the next signal is awaited: within an exchange the client answers at once, between
    // exchanges it may be gone for long.
    Platform::HandOffWait& NextSignalPlace();
    void TakeSignal();
    void TakeWholeRequest(int32_t word);
    void TakeRequestChunk(int32_t length);
    void TakeRequestBytes(size_t length);
    // Runs the request and sends the first response chunk in answer to the client's word `heard`,
    // unless the response went out while it was written.
    void Respond(int32_t heard);
    // The response's full chunks go while the handler writes it, each once the client has taken the
    // one before; the rest goes once it is finished.
    void Grown(const std::string& document) override;
    void Rewritten() override;
    // Sends the next response chunk (marked when it is the last) in answer to the client's word
    // `heard`.
    void SendNextChunk(int32_t heard);
    // Sends `size` bytes of `document` from where the response stands, in answer to the client's
    // word `heard`; false when the client no longer waits for it.
    bool SendChunk(const std::string& document, int32_t heard, size_t size, bool last);
    void EndResponse();
    // Writes `length` in place of the client's word `heard` and signals; false, with nothing
    // signalled, when the client's word is no longer there.
    bool Answer(int32_t heard, int32_t length);

    Handler handler_;
    Refusal oversized_;
    std::unique_ptr<Platform::SharedSemaphore> serviceLock_;
    std::unique_ptr<Platform::SharedMemory> mapping_;
    std::unique_ptr<Platform::SharedEvent> serverEvent_;
    std::unique_ptr<Platform::SharedEvent> clientEvent_;
    Scheduler::SharedMem::Block block_{nullptr};
    std::atomic<State> state_{State::Idle};
    std::string request_;
    bool requestTooLarge_ = false; // the request went past kMaxRequestBytes; its bytes are dropped
    std::string response_;
    // Where the response stands: the client's word its first chunk answers, the bytes sent, whether
    // a chunk was sent (the next answers kNext), whether the next starts the response again, and
    // whether the client stopped waiting for it.
    int32_t firstHeard_ = 0;
    size_t responseSent_ = 0;
    bool chunkSent_ = false;
    bool restart_ = false;
    bool abandoned_ = false;
    Platform::HandOffWait betweenExchanges_;
    Platform::HandOffWait requestChunk_;
    Platform::HandOffWait responseTaken_;
};

} // namespace SchedulerService
