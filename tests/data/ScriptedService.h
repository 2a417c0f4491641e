#pragma once

#include "data/ChannelProtocol.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

// A peer on a channel that speaks the protocol up to the end of the request and then gives the
// answer a test chose: a document of its own (in one chunk) or a bare length, right or wrong. The
// real service answers only what it should; this shows what the client makes of everything else.
class ScriptedService {
public:
    struct Answer {
        int32_t length; // written after the end of the request; the payload is `document`
        std::string document;
    };

    static Answer Document(const std::string& document) {
        return Answer{static_cast<int32_t>(document.size()), document};
    }

    // A peer that signals its acceptance of a request chunk late: after the client's next word (or
    // a second without one), as a service preempted between writing an answer and signalling it.
    enum class AcceptSignal { AtOnce, Late };

    ScriptedService(const Scheduler::SharedMem::ChannelNames& names, Answer answer,
                    AcceptSignal acceptSignal = AcceptSignal::AtOnce)
        : answer_(std::move(answer)), acceptSignal_(acceptSignal) {
        using namespace Scheduler::SharedMem;
        lock_ = Platform::SharedSemaphore::Create(WideToUtf8(ServiceLockName(names.mapping)), 1, 1);
        EXPECT_EQ(Platform::WaitForObject(*lock_, 1000), Platform::kWaitObject0);
        mapping_ = Platform::SharedMemory::Create(WideToUtf8(names.mapping), kMappingSize);
        serverEvent_ = Platform::SharedEvent::Create(WideToUtf8(names.serverEvent), false);
        clientEvent_ = Platform::SharedEvent::Create(WideToUtf8(names.clientEvent), false);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedService() {
        stop_ = true;
        thread_.join();
    }

private:
    void Serve() {
        using namespace Scheduler::SharedMem;
        Block block(mapping_->Data());
        while (!stop_) {
            if (Platform::WaitForObject(*clientEvent_, 50) != Platform::kWaitObject0) {
                continue;
            }
            clientEvent_->Reset();
            int32_t length = block.Length();
            if (length > 0 && acceptSignal_ == AcceptSignal::Late) {
                block.SetLength(kAccepted);
                wordBeforeSignal_ = WaitForNextWord(block);
            } else if (length == kOpener || length > 0) {
                block.SetLength(kAccepted);
            } else if (length == kEnd) {
                if (wordBeforeSignal_) {
                    // A client that took the late signal for the answer has ended its exchange by
                    // now; one that waited for it gets the answer all the same.
                    WaitForNextWord(block);
                }
                std::memcpy(block.Payload(), answer_.document.data(), answer_.document.size());
                block.SetLength(answer_.length);
            } else if (length == kNext) {
                block.SetLength(kEnd);
            } else {
                continue;
            }
            serverEvent_->Set();
        }
    }

    // Whether the client wrote a word within a second of `block` showing this side's answer.
    static bool WaitForNextWord(Scheduler::SharedMem::Block& block) {
        const int32_t answer = block.Length();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (block.Length() == answer) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Answer answer_;
    AcceptSignal acceptSignal_;
    bool wordBeforeSignal_ = false;
    std::unique_ptr<Platform::SharedSemaphore> lock_;
    std::unique_ptr<Platform::SharedMemory> mapping_;
    std::unique_ptr<Platform::SharedEvent> serverEvent_;
    std::unique_ptr<Platform::SharedEvent> clientEvent_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
