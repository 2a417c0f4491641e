/*
 * Checks that the loopback HTTP peer answers both a plain TCP connection and a TLS connection
 * started over one with a verifying client context. Get writes one HTTP/1.0 request and reads the
 * answer until the peer closes the connection.
 */
#include "library/common/TlsClient.h"

#include "ShortTimeouts.h"
#include "library/common/BoundedReplySocket.h"
#include "peers/LoopbackPeers.h"

#include <Poco/Net/SocketStream.h>
#include <Poco/StreamCopier.h>

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace Larkwheel::Library::Network;
using namespace Larkwheel::Testing;

// HTTP/1.0 lets the peer close after its answer, and copyToString reads until that close. Setting
// badbit in exceptions makes a broken socket throw instead of quietly ending the string.
std::string Get(Poco::Net::StreamSocket& connection, const std::string& path) {
    Poco::Net::SocketStream stream(connection);
    stream.exceptions(std::ios::badbit);
    stream << "GET " << path << " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" << std::flush;
    std::string response;
    Poco::StreamCopier::copyToString(stream, response);
    return response;
}

// Plain and verified TLS connections reach the HTTP peer that the web functions are tested with.
TEST(TlsClientTest, ReachesThePlainAndTheSecureHttpPeer) {
    // Done before CreateVerifyingClientContext builds its context, so the test server's
    // certificate can be verified.
    TrustTestCaInThisProcess();
    TemporaryFolder root;
    std::ofstream(root / "page.txt") << "served";
    HttpPeer plain(root.Path());
    HttpPeer secure(root.Path(), &TestCertificates::Get().server);

    Poco::Net::StreamSocket connection = ConnectTcp(kLoopbackHost, plain.Port(), kAnsweredTimeouts);
    EXPECT_NE(std::string::npos, Get(connection, "/page.txt").find("\r\n\r\nserved"));

    Poco::Net::StreamSocket tls = StartTls(ConnectTcp(kLoopbackHost, secure.Port(), kAnsweredTimeouts),
                                           kLoopbackHost, CreateVerifyingClientContext(kLoopbackHost));
    const std::string answer = Get(tls, "/status/503");
    // rfind from position 0 returns 0 only when the answer starts with the status line.
    EXPECT_EQ(0u, answer.rfind("HTTP/1.0 503", 0)) << answer;
    // The peer records each request line and its Host value, joined by a tab.
    EXPECT_EQ(std::vector<std::string>{"GET /status/503 HTTP/1.0\t127.0.0.1"}, secure.Requests());
}

} // namespace
