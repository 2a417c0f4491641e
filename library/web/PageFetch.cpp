#include "library/web/PageFetch.h"

#include "library/common/BoundedRead.h"
#include "library/common/BoundedReplySocket.h"
#include "library/common/TlsClient.h"

#include <Poco/Exception.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/URI.h>

#include <memory>
#include <string>
#include <utility>

namespace Larkwheel::Library::Web {

namespace {

// A plain HTTP session on a connection bounded as BoundedReplySocket.h says: the answer's header
// whole within the reply time-out, its body above the least rate.
class BoundedHttpSession : public Poco::Net::HTTPClientSession {
public:
    BoundedHttpSession(const std::string& host, uint16_t port, const Network::NetworkTimeouts& timeouts)
        : HTTPClientSession(host, port), timeouts_(timeouts) {}

protected:
    void connect(const Poco::Net::SocketAddress&) override {
        attachSocket(Network::ConnectForAnswers(getHost(), getPort(), timeouts_));
    }

private:
    Network::NetworkTimeouts timeouts_;
};

// An HTTPS session that connects through the library's own verified handshake: the server's
// certificate chain and its host name are checked, and a refusal names its reason.
class VerifiedHttpsSession : public Poco::Net::HTTPSClientSession {
public:
    VerifiedHttpsSession(const std::string& host, uint16_t port, Poco::Net::Context::Ptr context,
                         const Network::NetworkTimeouts& timeouts)
        : HTTPSClientSession(host, port, context), context_(context), timeouts_(timeouts) {}

protected:
    void connect(const Poco::Net::SocketAddress&) override {
        const Poco::Net::StreamSocket connection =
            Network::ConnectForAnswers(getHost(), getPort(), timeouts_);
        attachSocket(Network::StartTls(connection, getHost(), context_));
    }

private:
    Poco::Net::Context::Ptr context_;
    Network::NetworkTimeouts timeouts_;
};

std::unique_ptr<Poco::Net::HTTPClientSession> OpenSession(const Poco::URI& uri,
                                                          const Network::NetworkTimeouts& timeouts) {
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    if (uri.getScheme() == "https") {
        session = std::make_unique<VerifiedHttpsSession>(
            uri.getHost(), uri.getPort(), Network::CreateVerifyingClientContext(uri.getHost()), timeouts);
    } else {
        session = std::make_unique<BoundedHttpSession>(uri.getHost(), uri.getPort(), timeouts);
    }
    session->setTimeout(timeouts.connect, timeouts.reply, timeouts.reply);
    return session;
}

bool NeedsEscape(unsigned char byte) {
    return byte <= 0x20 || byte >= 0x7F;
}

// Answers that never carry a body, whatever their headers say.
bool HasNoBody(Poco::Net::HTTPResponse::HTTPStatus status) {
    return (status >= 100 && status < 200) || status == Poco::Net::HTTPResponse::HTTP_NO_CONTENT ||
           status == Poco::Net::HTTPResponse::HTTP_NOT_MODIFIED;
}

} // namespace

std::string RequestTarget(const std::string& url) {
    const std::string withoutFragment = url.substr(0, url.find('#'));
    const std::size_t authority = withoutFragment.find("://");
    const std::size_t start =
        authority == std::string::npos ? 0 : withoutFragment.find_first_of("/?", authority + 3);
    std::string written = start == std::string::npos ? std::string() : withoutFragment.substr(start);
    if (written.empty() || written.front() == '?')
        written.insert(0, "/");

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string target;
    for (const char character : written) {
        const auto byte = static_cast<unsigned char>(character);
        if (NeedsEscape(byte))
            target += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
        else
            target += character;
    }
    return target;
}

namespace {

// Sends the GET of `url` on the session and reads the whole answer.
PageAnswer Exchange(Poco::Net::HTTPClientSession& session, const std::string& url) {
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, RequestTarget(url),
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    session.sendRequest(request);

    Poco::Net::HTTPResponse response;
    std::istream& body = session.receiveResponse(response);
    Network::ReplyCame(session.socket());
    if (!response.hasContentLength() && !response.getChunkedTransferEncoding())
        Network::EndAtClose(session.socket()); // as curl reads such a page, over TLS too
    if (HasNoBody(response.getStatus())) {
        // A Content-Length here describes the resource, not bytes that follow.
        return {static_cast<int>(response.getStatus()), response.getReason(), std::string()};
    }
    // A read that fails half-way (a time-out) fails the call instead of ending the page early.
    body.exceptions(std::ios::badbit);
    std::string copy;
    const auto received =
        static_cast<Poco::Int64>(ReadAtMost(body, copy, kLongestPage, "the server's answer", "a page"));
    // POCO ends a body quietly when the server closes early; a page cut short is no page.
    if (response.hasContentLength() && received < response.getContentLength64()) {
        throw Poco::IOException("The connection closed after " + std::to_string(received) + " of " +
                                std::to_string(response.getContentLength64()) + " bytes of the answer");
    }
    return {static_cast<int>(response.getStatus()), response.getReason(), std::move(copy)};
}

} // namespace

PageAnswer FetchPage(const std::string& url, const Network::NetworkTimeouts& timeouts) {
    const Poco::URI uri(url);
    const std::unique_ptr<Poco::Net::HTTPClientSession> session = OpenSession(uri, timeouts);
    try {
        return Exchange(*session, url);
    } catch (...) {
        // The HTTP library reads the header through a stream that hides why the connection gave up.
        Network::RethrowWhyGaveUp(session->socket());
        throw;
    }
}

} // namespace Larkwheel::Library::Web
