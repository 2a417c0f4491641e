#pragma once

#include <Poco/Exception.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// Plain TCP connections of the library's network clients (SMTP, FTP, HTTP), always bounded in
// time: a server that stops answering fails the call instead of blocking the script for ever.
namespace Larkwheel::Library::Network {

struct NetworkTimeouts {
    Poco::Timespan connect; // to open a TCP connection
    Poco::Timespan reply;   // for each read or write, for each whole reply, and the window of the
                            // least rate of a transfer (TransferPace.h)

    // 30 seconds to connect and 60 seconds per reply, unless the environment variable
    // LARKWHEEL_NETWORK_TIMEOUT holds a whole number of seconds (1 to 3600) that replaces both.
    static NetworkTimeouts FromEnvironment();
};

// A server too slow to go on with: a reply not whole within the reply time-out, or a transfer that
// stayed below the least rate for the window. Its text names the server; it is no POCO exception,
// so that the call's failure report names the function. The connection is closed by then.
class ServerTooSlow : public std::runtime_error {
public:
    explicit ServerTooSlow(const std::string& text);
};

// A server's reply that the client refuses to read on: a line or header past the library's limits,
// or no answer of the protocol at all. Like ServerTooSlow it is no POCO exception, so that the
// call's failure report names the function; the connection cannot be trusted any more.
class ReplyRefused : public std::runtime_error {
public:
    explicit ReplyRefused(const std::string& text);
};

// The ReplyRefused for a POCO failure that refuses a reply (DialogSocket's "Line too long", an
// HTTP header that Poco::Net::MessageHeader refuses, ...), in words of this program; null for any
// other failure.
std::unique_ptr<ReplyRefused> RefusedReplyOf(const Poco::Exception& failure);

// Throws Poco::InvalidArgumentException when `text` holds a carriage return, a line feed or a NUL:
// such a text would end a protocol line early and smuggle in a command or header of its own.
void RefuseLineBreaks(const std::string& text, const std::string& what);

} // namespace Larkwheel::Library::Network
