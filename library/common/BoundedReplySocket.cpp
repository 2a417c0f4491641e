#include "library/common/BoundedReplySocket.h"

#include "library/common/TransferPace.h"

#include <Poco/Exception.h>
#include <Poco/Net/SSLException.h>
#include <Poco/Net/SecureStreamSocketImpl.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocketImpl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <type_traits>
#include <utility>

namespace Larkwheel::Library::Network {

namespace {

using Clock = TransferPace::Clock;

// How a connection is used, which decides what it bounds.
struct ConnectionUse {
    bool boundReplies = false;        // a reply may hold at most kLongestReply bytes
    bool repliesFollowWrites = false; // each write of the client awaits a reply (a dialogue)
    bool greets = false;              // the server speaks first (its greeting is awaited at once)
};

Poco::Timespan ToTimespan(Clock::duration duration) {
    return Poco::Timespan(std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
}

Clock::duration ToDuration(const Poco::Timespan& span) {
    return std::chrono::microseconds(span.totalMicroseconds());
}

std::string WholeSeconds(Clock::duration duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// What the server sent since the client last wrote, how long replies and transfers may take
// (TransferPace), and whether the connection gave up.
class ConnectionGuard {
public:
    ConnectionGuard(const ConnectionUse& use, const std::string& server, const NetworkTimeouts& timeouts)
        : use_(use), server_(server),
          pace_(ToDuration(timeouts.reply), ToDuration(timeouts.reply), ToDuration(timeouts.reply)) {}
    virtual ~ConnectionGuard() = default;

    bool GaveUp() const { return gaveUp_; }
    void GiveUpNow() noexcept {
        gaveUp_ = true;
        CloseConnection();
    }
    void AwaitReply() { pace_.AwaitReply(Clock::now()); }
    void ReplyCame() { pace_.ReplyCame(); }
    void EndAtClose() { endsAtClose_ = true; }
    Poco::Timespan ReplyTimeout() const { return ToTimespan(pace_.Reply()); }
    bool EndsAtClose() const { return endsAtClose_; }
    void RethrowWhyGaveUp() {
        if (whyGaveUp_) {
            const std::exception_ptr why = whyGaveUp_;
            whyGaveUp_ = nullptr;
            std::rethrow_exception(why);
        }
    }

protected:
    virtual void CloseConnection() noexcept {}

    TransferPace& Pace() { return pace_; }

    void RefuseWhenGivenUp() const {
        if (gaveUp_)
            throw Poco::IOException("Connection is closed.");
    }

    void Wrote() {
        received_ = 0;
        endsSeen_ = 0;
        if (use_.repliesFollowWrites)
            pace_.AwaitReply(Clock::now());
    }

    // Counts one read's bytes; throws (after `giveUp`) past the limit or at a second end of the
    // stream without a write between, which only a reply cut short in its middle makes POCO ask for.
    template <typename GiveUp>
    void Received(int bytes, GiveUp&& giveUp) {
        if (!use_.boundReplies)
            return;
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

    // Gives up on a server too slow to go on with (`giveUp` closes the connection) and says why.
    template <typename GiveUp>
    void GiveUpWhenSlow(TransferPace::Verdict verdict, GiveUp&& giveUp) {
        if (verdict == TransferPace::Verdict::InTime)
            return;
        gaveUp_ = true;
        giveUp();
        const ServerTooSlow failure(verdict == TransferPace::Verdict::ReplyLate
                                        ? "the server " + server_ + " did not send its whole reply within " +
                                              WholeSeconds(pace_.Reply()) + "."
                                        : "the transfer with the server " + server_ + " stayed below " +
                                              std::to_string(TransferPace::kLeastBytesPerSecond / 1024) +
                                              " KiB/s for " + WholeSeconds(pace_.Window()) + ".");
        whyGaveUp_ = std::make_exception_ptr(failure);
        throw failure;
    }

private:
    ConnectionUse use_;
    std::string server_;
    TransferPace pace_;
    uint64_t received_ = 0;
    int endsSeen_ = 0;
    bool gaveUp_ = false;
    bool endsAtClose_ = false;
    std::exception_ptr whyGaveUp_; // until told once (RethrowWhyGaveUp)
};

// A socket implementation (plain or TLS) whose reads and writes the guard watches and times. POCO's
// dialogue (DialogSocket), its HTTP sessions and its socket streams read and write through these
// two overloads only.
template <typename Impl>
class GuardedImpl : public Impl, public ConnectionGuard {
public:
    template <typename... Arguments>
    explicit GuardedImpl(const ConnectionGuard& guard, Arguments&&... arguments)
        : Impl(std::forward<Arguments>(arguments)...), ConnectionGuard(guard) {}

    using Impl::receiveBytes;
    using Impl::sendBytes;

    // Sends the whole buffer, each send timed on its own: a send cut short by the end of a rate
    // window goes on with what is left.
    int sendBytes(const void* buffer, int length, int flags) override {
        RefuseWhenGivenUp();
        const char* next = static_cast<const char*>(buffer);
        int left = length;
        while (left > 0) {
            const int sent = Timed(false, [&] { return SendOnce(next, left, flags); });
            if (sent <= 0)
                break;
            next += sent;
            left -= sent;
        }
        Wrote();
        return length - left;
    }

    int receiveBytes(void* buffer, int length, int flags) override {
        RefuseWhenGivenUp();
        const int received = Timed(true, [&] { return ReceiveOnce(buffer, length, flags); });
        Received(received, [this]() noexcept { CloseQuietly(); });
        return received;
    }

    // The client side of the TLS handshake over `plain`, the connection beneath (TLS implementations
    // only), whole within the reply time-out. OpenSSL reads and writes the descriptor itself, past
    // receiveBytes and sendBytes, and a server that sends a byte now and then would meet the
    // time-out of each of its reads for ever: the handshake runs on the descriptor made non-blocking,
    // each wait for what is left of the time. A server that sent nothing of its side by then has not
    // answered (Poco::TimeoutException); one that began is too slow (ServerTooSlow).
    void ClientHandshake(Poco::Net::StreamSocketImpl& plain) {
        plain.setBlocking(false);
        const BlockingAgain blockingAgain{plain};
        this->connectSSL(); // with the descriptor non-blocking, this only prepares the handshake
        const Clock::time_point deadline = Clock::now() + Pace().Reply();
        bool answered = false;
        for (;;) {
            const int done = this->completeHandshake();
            if (done == 1)
                break;
            if (done == 0)
                throw Poco::Net::SSLConnectionUnexpectedlyClosedException();
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                if (answered)
                    GiveUpWhenSlow(TransferPace::Verdict::ReplyLate, [this]() noexcept { CloseQuietly(); });
                throw Poco::TimeoutException("The server did not answer the TLS handshake");
            }
            const bool reading = done != Poco::Net::SecureStreamSocket::ERR_SSL_WANT_WRITE;
            const bool ready =
                plain.poll(ToTimespan(deadline - now),
                           reading ? Poco::Net::Socket::SELECT_READ : Poco::Net::Socket::SELECT_WRITE);
            answered = answered || (ready && reading);
        }
    }

private:
    // Makes the connection blocking again when the handshake has ended, however it ended: the
    // session that tried STARTTLS may still say goodbye over it. One that gave up is closed.
    struct BlockingAgain {
        Poco::Net::StreamSocketImpl& plain;
        ~BlockingAgain() {
            if (!plain.initialized())
                return;
            try {
                plain.setBlocking(true);
            } catch (const Poco::Exception&) {
                // A connection the system no longer has is closed by its owner; nothing to restore.
            }
        }
    };

    // One send of the system (plain), or one TLS record write, which a time-out lets try again
    // with the same bytes; POCO's plain stream sockets would loop over sends and lose count of
    // what went before a time-out.
    int SendOnce(const char* buffer, int length, int flags) {
        if constexpr (std::is_same_v<Impl, Poco::Net::StreamSocketImpl>) {
            try {
                return Poco::Net::SocketImpl::sendBytes(buffer, length, flags);
            } catch (const Poco::IOException& failure) {
                // POCO reports a send that met its time-out as an error of the system (EAGAIN).
                if (failure.code() == EAGAIN || failure.code() == EWOULDBLOCK ||
                    failure.message().find("would block") != std::string::npos)
                    throw Poco::TimeoutException();
                throw;
            }
        } else {
            return Impl::sendBytes(buffer, length, flags);
        }
    }

    // One read. Where the answer ends at the close of the connection, a TLS connection that closes
    // without saying goodbye (close_notify) ends it as a plain one does, as curl takes it: the
    // answer's own framing (a length, chunks) is all that could tell a page cut short, and it has
    // none.
    int ReceiveOnce(void* buffer, int length, int flags) {
        if constexpr (std::is_same_v<Impl, Poco::Net::StreamSocketImpl>) {
            return Impl::receiveBytes(buffer, length, flags);
        } else {
            try {
                return Impl::receiveBytes(buffer, length, flags);
            } catch (const Poco::Net::SSLException& failure) {
                if (EndsAtClose() && IsUnannouncedClose(failure))
                    return 0;
                throw;
            }
        }
    }

    static bool IsUnannouncedClose(const Poco::Net::SSLException& failure) {
        return dynamic_cast<const Poco::Net::SSLConnectionUnexpectedlyClosedException*>(&failure) !=
                   nullptr ||
               failure.message().find("unexpected eof") != std::string::npos;
    }

    // Runs one read or write within what is left of its time-out, its reply's deadline and its
    // rate window; a wait cut short by a rate window that the transfer passed waits on.
    template <typename Operation>
    int Timed(bool reading, Operation&& operation) {
        const Clock::time_point begun = Clock::now();
        for (;;) {
            const Clock::time_point started = Clock::now();
            const Poco::Timespan wait = ToTimespan(Pace().NextWait(reading, begun, started));
            if (reading)
                this->setReceiveTimeout(wait);
            else
                this->setSendTimeout(wait);
            try {
                const int moved = operation();
                GiveUpWhenSlow(
                    Pace().Count(reading, static_cast<uint64_t>(std::max(moved, 0)), started, Clock::now()),
                    [this]() noexcept { CloseQuietly(); });
                return moved;
            } catch (const Poco::TimeoutException&) {
                const Clock::time_point now = Clock::now();
                GiveUpWhenSlow(Pace().TimedOut(reading, started, now), [this]() noexcept { CloseQuietly(); });
                if (!Pace().ShouldRetry(reading, begun, now))
                    throw;
            }
        }
    }

    void CloseConnection() noexcept override { CloseQuietly(); }

    void CloseQuietly() noexcept {
        try {
            this->close();
        } catch (...) {
            // Closing is all that is left to do; a failure to say goodbye changes nothing.
        }
    }
};

using PlainImpl = GuardedImpl<Poco::Net::StreamSocketImpl>;
using TlsImpl = GuardedImpl<Poco::Net::SecureStreamSocketImpl>;

// Gives access to the sockets' constructors that adopt an implementation.
class AdoptingStreamSocket : public Poco::Net::StreamSocket {
public:
    explicit AdoptingStreamSocket(Poco::Net::SocketImpl* impl) : StreamSocket(impl) {}
};

class AdoptingSecureSocket : public Poco::Net::SecureStreamSocket {
public:
    explicit AdoptingSecureSocket(Poco::Net::SocketImpl* impl) : SecureStreamSocket(impl) {}
};

Poco::Net::StreamSocket ConnectGuarded(const std::string& host, uint16_t port,
                                       const NetworkTimeouts& timeouts, const ConnectionUse& use) {
    auto* impl = new PlainImpl(ConnectionGuard(use, host, timeouts));
    AdoptingStreamSocket socket(impl);
    socket.connect(Poco::Net::SocketAddress(host, port), timeouts.connect);
    socket.setReceiveTimeout(timeouts.reply);
    socket.setSendTimeout(timeouts.reply);
    if (use.greets)
        impl->AwaitReply();
    return socket;
}

ConnectionGuard* GuardOf(const Poco::Net::Socket& socket) {
    return dynamic_cast<ConnectionGuard*>(socket.impl());
}

} // namespace

ReplyTooLong::ReplyTooLong()
    : std::length_error("the server's reply is longer than " + MebibytesText(kLongestReply) +
                        ", the most a reply may take.") {}

Poco::Net::StreamSocket ConnectTcp(const std::string& host, uint16_t port, const NetworkTimeouts& timeouts) {
    return ConnectGuarded(host, port, timeouts, ConnectionUse{});
}

Poco::Net::StreamSocket ConnectForAnswers(const std::string& host, uint16_t port,
                                          const NetworkTimeouts& timeouts) {
    return ConnectGuarded(host, port, timeouts, ConnectionUse{false, true, false});
}

Poco::Net::StreamSocket ConnectForReplies(const std::string& host, uint16_t port,
                                          const NetworkTimeouts& timeouts) {
    return ConnectGuarded(host, port, timeouts, ConnectionUse{true, true, true});
}

bool RepliesGaveUp(const Poco::Net::Socket& socket) {
    const ConnectionGuard* guard = GuardOf(socket);
    return guard != nullptr && guard->GaveUp();
}

void GiveUp(const Poco::Net::Socket& socket) noexcept {
    if (ConnectionGuard* guard = GuardOf(socket))
        guard->GiveUpNow();
}

void RethrowWhyGaveUp(const Poco::Net::Socket& socket) {
    if (ConnectionGuard* guard = GuardOf(socket))
        guard->RethrowWhyGaveUp();
}

void EndAtClose(const Poco::Net::Socket& socket) {
    if (ConnectionGuard* guard = GuardOf(socket))
        guard->EndAtClose();
}

void AwaitReply(const Poco::Net::Socket& socket) {
    if (ConnectionGuard* guard = GuardOf(socket))
        guard->AwaitReply();
}

void ReplyCame(const Poco::Net::Socket& socket) {
    if (ConnectionGuard* guard = GuardOf(socket))
        guard->ReplyCame();
}

Poco::Net::SecureStreamSocket AttachTls(const Poco::Net::StreamSocket& connected, const std::string& host,
                                        Poco::Net::Context::Ptr context) {
    auto* plain = dynamic_cast<PlainImpl*>(connected.impl());
    if (plain == nullptr) {
        Poco::Net::SecureStreamSocket secure =
            Poco::Net::SecureStreamSocket::attach(connected, host, context);
        // A server that answers the handshake after the receive time-out leaves it unfinished
        // without an error; it would go on at the first write, where a refused certificate loses
        // its reason. It is finished here, within the time-out once more, or it has timed out.
        if (secure.completeHandshake() != 1)
            throw Poco::TimeoutException("The server did not answer the TLS handshake");
        return secure;
    }
    auto* impl = new TlsImpl(*plain, plain, context);
    AdoptingSecureSocket secure(impl);
    secure.setPeerHostName(host);
    // What follows the handshake is read and written within a whole time-out again, whatever the
    // last read before it was left.
    secure.setReceiveTimeout(impl->ReplyTimeout());
    secure.setSendTimeout(impl->ReplyTimeout());
    impl->ClientHandshake(*plain);
    return secure;
}

} // namespace Larkwheel::Library::Network
