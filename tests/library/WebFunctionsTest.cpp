#include "FunctionCalls.h"
#include "ShortTimeouts.h"
#include "helpers/TextConversion.h"
#include "library/common/BoundedRead.h"
#include "library/web/PageFetch.h"
#include "library/web/WebFamily.h"
#include "peers/LoopbackPeers.h"
#include "support/AddressSpaceLimit.h"

#include <Poco/Environment.h>

#include <fstream>
#include <gtest/gtest.h>

namespace {

using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Library::Web::RequestTarget;
using Larkwheel::Testing::ClosedPort;
using Larkwheel::Testing::HttpPeer;
using Larkwheel::Testing::SilentPeer;
using Larkwheel::Testing::TemporaryFolder;
using Larkwheel::Testing::TestCertificates;

// The families are installed before anything uses the registries, as the programs do.
const bool webFunctionsFamiliesInstalled = (Larkwheel::Library::Web::InstallWebFamily(), true);

std::u16string Url(const std::string& scheme, uint16_t port, const std::string& target) {
    return Utf8ToWide(scheme + "://127.0.0.1:" + std::to_string(port) + target);
}

class WebFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kAnsweredSeconds));
        std::ofstream(site_ / "page.html", std::ios::binary) << "<p>Grüße</p>\r\n";
        std::ofstream(site_ / "nul.txt", std::ios::binary) << std::string("before\0after", 12);
    }

    std::unique_ptr<Larkwheel::Value> GetPage(const std::u16string& url) {
        return calls_.Call(u"Web", u"GetPage", {Text(url).get()});
    }

    FunctionCalls calls_;
    TemporaryFolder site_;
};

TEST_F(WebFunctionsTest, APageComesBackAsTextWithItsTargetAsWritten) {
    HttpPeer peer(site_.Path());

    auto page = GetPage(Url("http", peer.Port(), "/page.html?q=a%2Fb&x=1#part"));
    EXPECT_EQ(u"string", page->Type());
    EXPECT_EQ(u"<p>Grüße</p>\r\n", page->GetText());
    EXPECT_EQ(u"before", GetPage(Url("http", peer.Port(), "/nul.txt"))->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    const std::string host = "\t127.0.0.1:" + std::to_string(peer.Port());
    EXPECT_EQ((std::vector<std::string>{"GET /page.html?q=a%2Fb&x=1 HTTP/1.1" + host,
                                        "GET /nul.txt HTTP/1.1" + host}),
              peer.Requests());
}

TEST_F(WebFunctionsTest, TheRequestTargetKeepsTheUrlAsWritten) {
    const struct {
        const char* url;
        const char* target;
    } cases[] = {
        {"http://example.com/search?q=x", "/search?q=x"},
        {"http://example.com", "/"},
        {"http://example.com:8080?only=query", "/?only=query"},
        {"https://user@example.com/a%20b/%2E%2E/c%2fd#fragment", "/a%20b/%2E%2E/c%2fd"},
        {"http://example.com/ä ö", "/%C3%A4%20%C3%B6"},
        {"http://example.com/x\r\nInjected: header", "/x%0D%0AInjected:%20header"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.target, RequestTarget(c.url)) << c.url;
}

TEST_F(WebFunctionsTest, AnswersOtherThan200AndNetworkFailuresLandInTheError) {
    HttpPeer peer(site_.Path());
    ClosedPort closed;
    SilentPeer silent;
    const struct {
        std::u16string url;
        std::u16string error;
        int timeoutSeconds = kAnsweredSeconds;
    } cases[] = {
        {Url("http", peer.Port(), "/missing.html"), u"Web.GetPage: The server answered 404 File not found."},
        {Url("http", peer.Port(), "/status/500"),
         u"Web.GetPage: The server answered 500 Internal Server Error."},
        {Url("http", peer.Port(), "/redirect?to=/page.html"), u"Web.GetPage: The server answered 302 Found."},
        {Url("http", closed.Port(), "/page.html"), u"Connection refused"},
        // A page that stops after its first bytes is a transfer below the least rate.
        {Url("http", peer.Port(), "/stall"),
         u"Web.GetPage: the transfer with the server 127.0.0.1 stayed below 1 KiB/s for " +
             Larkwheel::Helper::Utf8ToWide(std::to_string(kStalledSeconds)) + u" seconds.",
         kStalledSeconds},
        {Url("http", peer.Port(), "/cut"), u"The connection closed after 10 of 1000 bytes of the answer"},
        // Headers the HTTP library refuses: the refusal names the function, in this program's words.
        {Url("http", peer.Port(), "/long-header"), u"Web.GetPage: a header line of the server's answer is "
                                                   u"longer than 8 KiB, the most a header line may "
                                                   u"take."},
        {Url("http", peer.Port(), "/many-headers"),
         u"Web.GetPage: the server's answer has more than 100 header lines, the most an answer may have."},
        {Url("http", peer.Port(), "/no-colon"),
         u"Web.GetPage: a header line of the server's answer has no colon, or a name longer than 256 bytes."},
        // These answers never carry a body, whatever their Content-Length says.
        {Url("http", peer.Port(), "/bodiless/204"), u"Web.GetPage: The server answered 204 No Content."},
        {Url("http", peer.Port(), "/bodiless/304"), u"Web.GetPage: The server answered 304 Not Modified."},
        {Url("http", silent.Port(), "/page.html"), u"No answer from the server within the time-out",
         kSilentSeconds},
        {u"http://[bad/", u"unterminated IPv6 address"},
        {u"", u"Host not found"},
    };
    for (const auto& c : cases) {
        Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(c.timeoutSeconds));
        EXPECT_EQ(u"none", GetPage(c.url)->Type()) << Larkwheel::Helper::WideToUtf8(c.url);
        EXPECT_EQ(c.error, calls_.TakeError());
    }
    EXPECT_EQ(u"none", calls_.Call(u"Web", u"GetPage", {})->Type());
    EXPECT_EQ(u"Web.GetPage: missing input argument 1.", calls_.TakeError());
}

TEST_F(WebFunctionsTest, HttpsIsFetchedOnlyFromAVerifiedServer) {
    HttpPeer secure(site_.Path(), &TestCertificates::Get().server);
    HttpPeer wrongName(site_.Path(), &TestCertificates::Get().wrongName);
    const std::u16string url = Url("https", secure.Port(), "/page.html");

    // Without the test CA among the trusted certificates the server is refused.
    Poco::Environment::set("SSL_CERT_FILE", site_ / "no-such-file.pem");
    EXPECT_EQ(u"none", GetPage(url)->Type());
    EXPECT_EQ(u"The certificate of 127.0.0.1 was refused: unable to get local issuer certificate",
              calls_.TakeError());

    Larkwheel::Testing::TrustTestCaInThisProcess();
    EXPECT_EQ(u"<p>Grüße</p>\r\n", GetPage(url)->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    EXPECT_EQ(u"none", GetPage(Url("https", wrongName.Port(), "/page.html"))->Type());
    EXPECT_EQ(u"The certificate of 127.0.0.1 was refused: IP address mismatch", calls_.TakeError());
    SilentPeer silent;
    Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kSilentSeconds));
    EXPECT_EQ(u"none", GetPage(Url("https", silent.Port(), "/page.html"))->Type());
    EXPECT_EQ(u"No answer from the server within the time-out", calls_.TakeError());
    // The request went over TLS: the plain-HTTP peer never saw one.
    EXPECT_EQ(1u, secure.Requests().size());
    EXPECT_TRUE(wrongName.Requests().empty());
}

// A server that answers the handshake after a wait, within the time-out: its refused certificate
// still names the reason, however the handshake's reads were timed.
TEST_F(WebFunctionsTest, AServerSlowToAnswerTheHandshakeIsRefusedForItsCertificate) {
    Larkwheel::Testing::TrustTestCaInThisProcess();
    Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kAnsweredSeconds));
    HttpPeer slowWrongName(site_.Path(), &TestCertificates::Get().wrongName, 3);
    EXPECT_EQ(u"none", GetPage(Url("https", slowWrongName.Port(), "/page.html"))->Type());
    EXPECT_EQ(u"The certificate of 127.0.0.1 was refused: IP address mismatch", calls_.TakeError());
}

// A page without a length and not in chunks ends where the server closes the connection, over TLS
// also without close_notify, as curl takes it; a page that declares its length and is cut short
// stays an error either way.
TEST_F(WebFunctionsTest, APageThatEndsAtTheCloseIsTakenOverHttpAndHttps) {
    Larkwheel::Testing::TrustTestCaInThisProcess();
    HttpPeer plain(site_.Path());
    HttpPeer secure(site_.Path(), &TestCertificates::Get().server);
    for (const auto& [scheme, port] : {std::pair<std::string, uint16_t>{"http", plain.Port()},
                                       std::pair<std::string, uint16_t>{"https", secure.Port()}}) {
        SCOPED_TRACE(scheme);
        EXPECT_EQ(u"a page that ends at the close", GetPage(Url(scheme, port, "/closed"))->GetText());
        EXPECT_EQ(u"", calls_.TakeError());
        EXPECT_EQ(u"none", GetPage(Url(scheme, port, "/cut"))->Type());
        EXPECT_NE(std::u16string::npos, calls_.TakeError().find(u"10 of 1000 bytes"));
    }
}

// A server whose answer never ends: the page is read up to its limit, which the error names, long
// before memory runs out (1 GiB more than the test holds: the bare "std::bad_alloc" once came back).
TEST_F(WebFunctionsTest, AnEndlessAnswerStopsAtThePageLimitWellWithinMemory) {
    HttpPeer peer(site_.Path());
    {
        AddressSpaceLimit memory(1024 * Larkwheel::Library::kMebibyte);
        EXPECT_EQ(u"none", GetPage(Url("http", peer.Port(), "/endless"))->Type());
    }
    EXPECT_EQ(u"Web.GetPage: the server's answer is longer than 64 MiB, the most a page may take.",
              calls_.TakeError());
    EXPECT_EQ(u"<p>Grüße</p>\r\n", GetPage(Url("http", peer.Port(), "/page.html"))->GetText());
}

} // namespace
