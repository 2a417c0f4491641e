#include "library/common/BoundedReplySocket.h"

#include <Poco/Exception.h>
#include <Poco/Net/SecureStreamSocketImpl.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocketImpl.h>

#include <utility>

namespace Larkwheel::Library::Network {

namespace {

// What the server sent since the client last wrote, and whether the connection gave up.
class ReplyBudget {
public:
    virtual ~ReplyBudget() = default;

    bool GaveUp() const { return gaveUp_; }

protected:
    void RefuseWhenGivenUp() const {
        if (gaveUp_)
            throw Poco::IOException("Connection is closed.");
    }

    void Wrote() {
        received_ = 0;
        endsSeen_ = 0;
    }

    // Counts one read's result; throws (after `giveUp`) past the limit or at a second end of the
    // stream without a write between, which only a reply cut short in its middle makes POCO ask for.
    template <typename GiveUp>
    void Received(int bytes, GiveUp&& giveUp) {
        if (bytes > 0)
            received_ += static_cast<uint64_t>(bytes);
        if (received_ > kLongestReply) {
            gaveUp_ = true;
            giveUp();
            throw ReplyTooLong();
        }
        if (bytes == 0 && ++endsSeen_ > 1) {
            gaveUp_ = true;
            giveUp();
            throw Poco::IOException("The server closed the connection in the middle of a reply");
        }
    }

private:
    uint64_t received_ = 0;
    int endsSeen_ = 0;
    bool gaveUp_ = false;
};

// A socket implementation (plain or TLS) whose reads and writes the budget watches. POCO's dialogue
// (DialogSocket) and its socket streams read and write through these two overloads only.
template <typename Impl>
class ReplyBoundedImpl : public Impl, public ReplyBudget {
public:
    template <typename... Arguments>
    explicit ReplyBoundedImpl(Arguments&&... arguments) : Impl(std::forward<Arguments>(arguments)...) {}

    using Impl::receiveBytes;
    using Impl::sendBytes;

    int sendBytes(const void* buffer, int length, int flags) override {
        RefuseWhenGivenUp();
        const int sent = Impl::sendBytes(buffer, length, flags);
        Wrote();
        return sent;
    }

    int receiveBytes(void* buffer, int length, int flags) override {
        RefuseWhenGivenUp();
        const int received = Impl::receiveBytes(buffer, length, flags);
        Received(received, [this]() noexcept { CloseQuietly(); });
        return received;
    }

    // The client side of the TLS handshake (TLS implementations only).
    void StartClientHandshake() { this->connectSSL(); }

private:
    void CloseQuietly() noexcept {
        try {
            this->close();
        } catch (...) {
            // Closing is all that is left to do; a failure to say goodbye changes nothing.
        }
    }
};

using PlainImpl = ReplyBoundedImpl<Poco::Net::StreamSocketImpl>;
using TlsImpl = ReplyBoundedImpl<Poco::Net::SecureStreamSocketImpl>;

// Gives access to the sockets' constructors that adopt an implementation.
class AdoptingStreamSocket : public Poco::Net::StreamSocket {
public:
    explicit AdoptingStreamSocket(Poco::Net::SocketImpl* impl) : StreamSocket(impl) {}
};

class AdoptingSecureSocket : public Poco::Net::SecureStreamSocket {
public:
    explicit AdoptingSecureSocket(Poco::Net::SocketImpl* impl) : SecureStreamSocket(impl) {}
};

} // namespace

ReplyTooLong::ReplyTooLong()
    : std::length_error("the server's reply is longer than " + MebibytesText(kLongestReply) +
                        ", the most a reply may take.") {}

Poco::Net::StreamSocket ConnectForReplies(const std::string& host, uint16_t port,
                                          const NetworkTimeouts& timeouts) {
    AdoptingStreamSocket socket(new PlainImpl());
    socket.connect(Poco::Net::SocketAddress(host, port), timeouts.connect);
    socket.setReceiveTimeout(timeouts.reply);
    socket.setSendTimeout(timeouts.reply);
    return socket;
}

bool RepliesGaveUp(const Poco::Net::Socket& socket) {
    const auto* budget = dynamic_cast<const ReplyBudget*>(socket.impl());
    return budget != nullptr && budget->GaveUp();
}

Poco::Net::SecureStreamSocket AttachTls(const Poco::Net::StreamSocket& connected, const std::string& host,
                                        Poco::Net::Context::Ptr context) {
    auto* plain = static_cast<Poco::Net::StreamSocketImpl*>(connected.impl());
    if (dynamic_cast<PlainImpl*>(plain) == nullptr)
        return Poco::Net::SecureStreamSocket::attach(connected, host, context);
    auto* impl = new TlsImpl(plain, context);
    AdoptingSecureSocket secure(impl);
    secure.setPeerHostName(host);
    impl->StartClientHandshake();
    return secure;
}

} // namespace Larkwheel::Library::Network
