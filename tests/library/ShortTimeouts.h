#pragma once

#include "library/common/NetworkConnection.h"

// Two seconds to connect and to wait for each answer: a peer on loopback answers at once, and a test
// of a peer that does not answer ends soon.
inline const Larkwheel::Library::Network::NetworkTimeouts kShortTimeouts{Poco::Timespan(2, 0),
                                                                         Poco::Timespan(2, 0)};
