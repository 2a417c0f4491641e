#pragma once

#include "library/common/NetworkConnection.h"
#include "support/TimeFactor.h"

#include <string>

// The network time-outs of the tests, in whole seconds (LARKWHEEL_NETWORK_TIMEOUT takes no other).
//
// A peer on loopback that answers does so at once, but a loaded machine may keep it (or the client)
// from the processor for seconds: where every step is answered, the time-out is generous, as it is
// never waited out.
inline constexpr int kAnsweredSeconds = 15 * kTimeFactor;
// A server that answers some steps and then stops: the test waits the time-out out once, so it is
// short, and long enough for the steps answered before.
inline constexpr int kStalledSeconds = 2 * kTimeFactor;
// A server silent from the start: nothing has to be answered within the time-out, which the test
// waits out, so it stays short in every build.
inline constexpr int kSilentSeconds = 2;

// The same time-out to connect and for each answer.
inline Larkwheel::Library::Network::NetworkTimeouts NetworkTimeoutsOf(int seconds) {
    return {Poco::Timespan(seconds, 0), Poco::Timespan(seconds, 0)};
}

// As the value of LARKWHEEL_NETWORK_TIMEOUT.
inline std::string NetworkTimeoutText(int seconds) {
    return std::to_string(seconds);
}

inline const Larkwheel::Library::Network::NetworkTimeouts kAnsweredTimeouts =
    NetworkTimeoutsOf(kAnsweredSeconds);
inline const Larkwheel::Library::Network::NetworkTimeouts kStalledTimeouts =
    NetworkTimeoutsOf(kStalledSeconds);
inline const Larkwheel::Library::Network::NetworkTimeouts kSilentTimeouts = NetworkTimeoutsOf(kSilentSeconds);
