/*
 * Reads the network time-outs from the environment, puts POCO's refusals of a server's reply into
 * this program's words as ReplyRefused, and rejects line breaks in protocol text.
 */
#include "library/common/NetworkConnection.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>

#include <charconv>

namespace Larkwheel::Library::Network {

namespace {

constexpr int kDefaultConnectSeconds = 30;
constexpr int kDefaultReplySeconds = 60;
// Upper bound, one hour, of an accepted LARKWHEEL_NETWORK_TIMEOUT value in seconds.
constexpr int kLongestSeconds = 3600;

} // namespace

NetworkTimeouts NetworkTimeouts::FromEnvironment() {
    NetworkTimeouts timeouts{Poco::Timespan(kDefaultConnectSeconds, 0),
                             Poco::Timespan(kDefaultReplySeconds, 0)};
    const std::string text = Poco::Environment::get("LARKWHEEL_NETWORK_TIMEOUT", "");
    int seconds = 0;
    // The value must fill the whole text, parse without overflow and lie in 1..3600: "90" sets
    // both time-outs to 90 seconds, while "90s", "0" or "7200" keeps 30 and 60.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && seconds >= 1 &&
        seconds <= kLongestSeconds) {
        timeouts.connect = timeouts.reply = Poco::Timespan(seconds, 0);
    }
    return timeouts;
}

ServerTooSlow::ServerTooSlow(const std::string& text) : std::runtime_error(text) {}

ReplyRefused::ReplyRefused(const std::string& text) : std::runtime_error(text) {}

std::unique_ptr<ReplyRefused> RefusedReplyOf(const Poco::Exception& failure) {
    const std::string& text = failure.message();
    // Header refusals are told apart by the start of POCO's message text; any other
    // MessageException is reported with that text in brackets.
    if (dynamic_cast<const Poco::Net::MessageException*>(&failure) != nullptr) {
        if (text.rfind("Field value too long", 0) == 0)
            return std::make_unique<ReplyRefused>(
                "a header line of the server's answer is longer than 8 KiB, "
                "the most a header line may take.");
        if (text.rfind("Field name too long", 0) == 0)
            return std::make_unique<ReplyRefused>("a header line of the server's answer has no colon, or a "
                                                  "name longer than 256 bytes.");
        if (text.rfind("Too many header fields", 0) == 0)
            return std::make_unique<ReplyRefused>("the server's answer has more than 100 header lines, the "
                                                  "most an answer may have.");
        return std::make_unique<ReplyRefused>("the server's answer is no HTTP answer (" + text + ").");
    }
    // DialogSocket's refusal of a reply line past its limit (SMTP, FTP).
    if (dynamic_cast<const Poco::IOException*>(&failure) != nullptr && text == "Line too long")
        return std::make_unique<ReplyRefused>("a line of the server's reply is longer than 4 KiB, the most a "
                                              "reply line may take.");
    // Null lets the caller treat the failure as any other POCO exception.
    return nullptr;
}

void RefuseLineBreaks(const std::string& text, const std::string& what) {
    // The std::string(..., 3) form keeps the NUL in the set; a plain literal would end at it and
    // search only for CR and LF.
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw Poco::InvalidArgumentException(what + " must not contain a line break");
}

} // namespace Larkwheel::Library::Network
