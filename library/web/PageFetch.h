#pragma once

#include "library/common/NetworkConnection.h"

#include <cstdint>
#include <string>

// One HTTP GET of a page, over TLS for "https" URLs.
namespace Larkwheel::Library::Web {

// The longest answer a page fetch reads; real pages stay far below it.
constexpr uint64_t kLongestPage = 64 * 1024 * 1024;

struct PageAnswer {
    int status = 0;
    std::string reason; // the reason phrase of the status line
    std::string body;   // the whole body, whatever the status
};

// The request target of a URL as written in it: its path with its escapes ("/" when it has none)
// and "?" with the query when it has one; the fragment is not sent. Bytes that may not appear in a
// request line (controls, blanks, non-ASCII) are percent-escaped, so no URL can add a header.
std::string RequestTarget(const std::string& url);

// Sends one GET of the URL with version HTTP/1.1 and reads the whole answer. An "https" URL goes
// over TLS with the server's certificate and host name verified against the system's trusted
// certificates; any other URL is sent as plain HTTP to its port (its scheme's well-known one when
// it names none). Every connect, read and write is bounded by the time-outs, and the answer by
// kLongestPage (a longer one fails with std::length_error naming the limit). Failures (a malformed
// URL, an unknown host, a refused connection, a refused certificate, a time-out, a broken answer)
// are POCO exceptions.
PageAnswer FetchPage(const std::string& url, const Network::NetworkTimeouts& timeouts);

} // namespace Larkwheel::Library::Web
