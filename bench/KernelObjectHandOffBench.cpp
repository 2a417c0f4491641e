// The hand-shake of the shared-memory channel, between two processes: one sets the "ping" event and
// waits for "pong"; the other, started from this same program, waits for "ping", resets it and sets
// "pong". One iteration is one round trip.
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <random>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace Platform;

constexpr std::string_view kEchoCommand = "--echo";

// The other process: answers every ping with a pong until the stop event is set.
int Echo(const char* pingName, const char* pongName, const char* stopName) {
    auto ping = SharedEvent::Open(pingName, SharedEvent::Access::Full);
    auto pong = SharedEvent::Open(pongName, SharedEvent::Access::ModifyOnly);
    auto stop = SharedEvent::Open(stopName, SharedEvent::Access::Full);
    if (!ping || !pong || !stop) {
        return 2;
    }
    while (WaitForAnyObject({ping.get(), stop.get()}, kInfinite) == kWaitObject0) {
        ping->Reset();
        pong->Set();
    }
    return 0;
}

std::string UniqueName(std::string_view what) {
    static const std::string run = std::to_string(std::random_device()());
    return "LarkwheelBench." + run + "." + std::string(what);
}

// The events of one benchmark run and the echoing process that serves them.
class EchoPeer {
    // Declared first: the events below are made from them.
    std::string pingName_ = UniqueName("Ping");
    std::string pongName_ = UniqueName("Pong");
    std::string stopName_ = UniqueName("Stop");

public:
    EchoPeer() {
        std::string program = "/proc/self/exe";
        std::string command(kEchoCommand);
        char* argv[] = {program.data(),   command.data(),   pingName_.data(),
                        pongName_.data(), stopName_.data(), nullptr};
        if (!ping || !pong || !stop_ ||
            posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
    }
    ~EchoPeer() {
        if (pid_ > 0) {
            stop_->Set();
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    EchoPeer(const EchoPeer&) = delete;
    EchoPeer& operator=(const EchoPeer&) = delete;

    bool Running() const { return pid_ > 0; }

    const std::unique_ptr<SharedEvent> ping = SharedEvent::Create(pingName_, false);
    const std::unique_ptr<SharedEvent> pong = SharedEvent::Create(pongName_, false);

private:
    const std::unique_ptr<SharedEvent> stop_ = SharedEvent::Create(stopName_, false);
    pid_t pid_ = -1;
};

void HandOffRoundTrip(benchmark::State& state) {
    EchoPeer peer;
    if (!peer.Running()) {
        state.SkipWithError("the echoing process did not start");
        return;
    }
    for (auto _ : state) {
        peer.ping->Set();
        if (WaitForObject(*peer.pong, 5000) != kWaitObject0) {
            state.SkipWithError("no answer");
            break;
        }
        peer.pong->Reset();
    }
}

// The same through a wait on several objects, named and unnamed mixed, as the refresh threads wait.
void HandOffRoundTripWaitAny(benchmark::State& state) {
    EchoPeer peer;
    auto unnamed = SharedEvent::Create("", false);
    if (!peer.Running() || !unnamed) {
        state.SkipWithError("the echoing process did not start");
        return;
    }
    for (auto _ : state) {
        peer.ping->Set();
        if (WaitForAnyObject({unnamed.get(), peer.pong.get()}, 5000) != kWaitObject0 + 1) {
            state.SkipWithError("no answer");
            break;
        }
        peer.pong->Reset();
    }
}

BENCHMARK(HandOffRoundTrip)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(HandOffRoundTripWaitAny)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && argv[1] == kEchoCommand) {
        return Echo(argv[2], argv[3], argv[4]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
