#pragma once

#include "data/ChannelProtocol.h"
#include "data/SchedulerException.h"
#include "data/SharedMemClient.h"
#include "helpers/TextConversion.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <string>
#include <vector>

namespace ChannelExchangeParts {

inline Scheduler::SharedMem::Client ClientOf(const std::string& instance, bool logChannel) {
    const std::u16string name = Larkwheel::Helper::Utf8ToWide(instance);
    Scheduler::SharedMem::ChannelNames names = logChannel ? Scheduler::SharedMem::LogDatabaseChannel(name)
                                                          : Scheduler::SharedMem::MainDatabaseChannel(name);
    return Scheduler::SharedMem::Client(names.semaphore, names.mapping, names.serverEvent, names.clientEvent);
}

inline std::vector<char> RequestBytes(const std::string& request) {
    std::vector<char> bytes(request.begin(), request.end());
    bytes.push_back('\0');
    return bytes;
}

} // namespace ChannelExchangeParts

// One exchange with a service started for a test, on its main channel or its log channel: answers
// once the service serves it (a loaded machine may take a while to start it).
inline std::string Exchange(const std::string& instance, const std::string& request,
                            bool logChannel = false) {
    Scheduler::SharedMem::Client client = ChannelExchangeParts::ClientOf(instance, logChannel);
    const std::vector<char> bytes = ChannelExchangeParts::RequestBytes(request);
    std::vector<char> response;
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(60));
    for (;;) {
        try {
            client.Transact(bytes, response);
            return std::string(response.begin(), response.end());
        } catch (const Scheduler::Exception&) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw;
            }
        }
    }
}

// The same exchange tried once, for a test of what a failed exchange does: its failure is thrown.
inline std::string ExchangeOnce(const std::string& instance, const std::string& request,
                                bool logChannel = false) {
    Scheduler::SharedMem::Client client = ChannelExchangeParts::ClientOf(instance, logChannel);
    std::vector<char> response;
    client.Transact(ChannelExchangeParts::RequestBytes(request), response);
    return std::string(response.begin(), response.end());
}

// Waits until the service started for a test answers on its main channel.
inline void AwaitService(const std::string& instance) {
    Exchange(instance, "<request/>");
}
