#include "library/common/NetworkConnection.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/Net/SocketAddress.h>

#include <charconv>

namespace Larkwheel::Library::Network {

namespace {

constexpr int kDefaultConnectSeconds = 30;
constexpr int kDefaultReplySeconds = 60;
constexpr int kLongestSeconds = 3600;

} // namespace

NetworkTimeouts NetworkTimeouts::FromEnvironment() {
    NetworkTimeouts timeouts{Poco::Timespan(kDefaultConnectSeconds, 0),
                             Poco::Timespan(kDefaultReplySeconds, 0)};
    const std::string text = Poco::Environment::get("LARKWHEEL_NETWORK_TIMEOUT", "");
    int seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && seconds >= 1 &&
        seconds <= kLongestSeconds) {
        timeouts.connect = timeouts.reply = Poco::Timespan(seconds, 0);
    }
    return timeouts;
}

Poco::Net::StreamSocket ConnectTcp(const std::string& host, uint16_t port, const NetworkTimeouts& timeouts) {
    Poco::Net::StreamSocket socket;
    socket.connect(Poco::Net::SocketAddress(host, port), timeouts.connect);
    socket.setReceiveTimeout(timeouts.reply);
    socket.setSendTimeout(timeouts.reply);
    return socket;
}

void RefuseLineBreaks(const std::string& text, const std::string& what) {
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw Poco::InvalidArgumentException(what + " must not contain a line break");
}

} // namespace Larkwheel::Library::Network
