#pragma once

#include "data/ChannelProtocol.h"
#include "helpers/ThreadingEvent.h"
#include "helpers/ThreadingSemaphore.h"
#include "platform/kernel_objects/HandOffWait.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class SharedMemory;
class SharedSemaphore;
} // namespace Platform

namespace Scheduler::SharedMem {

// The client end of a database channel to the scheduler service (see ChannelProtocol.h): moves a
// request's bytes to the service and brings back the response's bytes, in chunks that fit the
// mailbox. Each connection owns one; clients of one database, in any process of the user, share
// the channel's objects, and the client semaphore lets one exchange through at a time.
class Client {
public:
    // Opens or creates the channel's objects and maps the mailbox. Constructing a client never
    // touches the state of the shared objects, so it cannot disturb another client's exchange.
    // Throws Scheduler::Exception (-1, the system's text) when the mapping cannot be made, and
    // Quorvane::Exception when an event or the semaphore cannot.
    Client(const std::u16string& semaphoreName, const std::u16string& mappingName,
           const std::u16string& serverEventName, const std::u16string& clientEventName);
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Reads a response while it arrives.
    class ResponseReader {
    public:
        virtual ~ResponseReader() = default;
        // After each chunk but the last, while the service sends the next: `response` is all of
        // the response so far.
        virtual void Arrived(std::string_view response) = 0;
        // The service sends the response anew from its start (a failure after some chunks): what
        // arrived before is void.
        virtual void Restarted() = 0;
    };

    // Sends the request and fills `response` with the service's answer (replacing what it held).
    // Throws Scheduler::Exception (-1) when the service does not take the opener within 5000 ms
    // ("ScheduledJobs service is not responding."), when it stops or stalls during the exchange,
    // or when it answers outside the protocol. The channel is ready for the next exchange after
    // every failure. A request longer than kMaxRequestBytes is sent only that far and a byte more:
    // the service answers it with its refusal.
    void Transact(const std::vector<char>& request, std::vector<char>& response);
    // The same for a request held elsewhere, and a response that `reader`, when given, reads as it
    // arrives. `response` holds the whole response at the end either way.
    void Transact(const char* request, size_t size, std::vector<char>& response,
                  ResponseReader* reader = nullptr);
    // Writes the next bytes of a request, at most `capacity`, to `out`; 0 once all are written.
    using RequestSource = std::function<size_t(char* out, size_t capacity)>;
    // The same for a request written straight into the mailbox as it is sent, chunk by chunk.
    void TransactWritten(const RequestSource& request, std::vector<char>& response,
                         ResponseReader* reader = nullptr);

private:
    // How to tell the service's signalled answer to a word of the client from a late signal.
    using AnswerTest = std::function<bool(int32_t length)>;

    void Say(int32_t length);
    int32_t AwaitAnswer(Platform::HandOffWait& place, const AnswerTest& isAnswer, uint32_t timeoutMs,
                        bool serviceMayBeAbsent);
    // The opener and its acceptance.
    void Open();
    // Sends the request chunk by chunk; `written` bytes of the first are already in the mailbox.
    void SendRequest(const RequestSource& request, size_t written);
    // Ends the request; returns the service's first response word.
    int32_t EndRequest();
    // Sends the request of `length` bytes already in the mailbox in one word; returns the service's
    // first response word.
    int32_t SendWholeRequest(int32_t length);
    // Takes the response from its first word `word` on.
    void ReceiveResponse(int32_t word, std::vector<char>& response, ResponseReader* reader);
    bool ServiceIsRunning();

    std::unique_ptr<Platform::SharedMemory> mapping_;
    std::u16string mappingName_;
    Threading::Event serverEvent_;
    Threading::Event clientEvent_;
    Threading::Semaphore clientSemaphore_;
    uint32_t mappingSize_ = kMappingSize;
    Block block_{nullptr};
    std::unique_ptr<Platform::SharedSemaphore> serviceLock_;
    int32_t lastWord_ = 0; // this client's last word in the mailbox
    // The four answers of an exchange come after very different times (the statements run before
    // the first response chunk), so each learns on its own how long to watch for it. Only the
    // holder of the client semaphore uses them.
    Platform::HandOffWait openerAnswer_;
    Platform::HandOffWait chunkAnswer_;
    Platform::HandOffWait firstResponseChunk_;
    Platform::HandOffWait nextResponseChunk_;
};

} // namespace Scheduler::SharedMem
