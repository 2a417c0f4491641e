#pragma once

#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

#include <cstdint>
#include <string>

// Plain TCP connections of the library's network clients (SMTP, FTP, HTTP), always bounded in
// time: a server that stops answering fails the call instead of blocking the script for ever.
namespace Larkwheel::Library::Network {

struct NetworkTimeouts {
    Poco::Timespan connect; // to open a TCP connection
    Poco::Timespan reply;   // for each read or write on an open connection

    // 30 seconds to connect and 60 seconds per reply, unless the environment variable
    // LARKWHEEL_NETWORK_TIMEOUT holds a whole number of seconds (1 to 3600) that replaces both.
    static NetworkTimeouts FromEnvironment();
};

// Connects to host and port within the connect time-out and sets the reply time-out for reads and
// writes. Failures are POCO exceptions (host not found, connection refused, time-out).
Poco::Net::StreamSocket ConnectTcp(const std::string& host, uint16_t port, const NetworkTimeouts& timeouts);

// Throws Poco::InvalidArgumentException when `text` holds a carriage return, a line feed or a NUL:
// such a text would end a protocol line early and smuggle in a command or header of its own.
void RefuseLineBreaks(const std::string& text, const std::string& what);

} // namespace Larkwheel::Library::Network
