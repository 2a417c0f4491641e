#pragma once

#include "library/common/BoundedRead.h"
#include "library/common/NetworkConnection.h"

#include <Poco/Net/Context.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/Socket.h>
#include <Poco/Net/StreamSocket.h>

#include <cstdint>
#include <stdexcept>
#include <string>

// The library's TCP connections, each bounded in time (TransferPace.h): every read and write within
// the reply time-out, every awaited reply whole within it, and every other transfer above the least
// rate. A server too slow for these fails the call with ServerTooSlow (NetworkConnection.h) and
// the connection is closed.
//
// The control connections of SMTP and FTP are bounded in size as well. POCO reads a server's reply
// by appending line after line for as long as the server goes on with a reply of many lines
// ("250-..."), and, when the server closes the connection inside such a reply, appends an empty
// line for ever: either takes the program's memory. These connections count what the server sends
// between two of the client's writes, and give up past a stated size.
namespace Larkwheel::Library::Network {

// The most a server may send in answer to one command (or as its greeting); a real reply takes a
// few KiB.
constexpr uint64_t kLongestReply = kMebibyte;

// A read past kLongestReply: "the server's reply is longer than 1 MiB, the most a reply may take."
// A std::length_error, so that the call's failure report names the function.
class ReplyTooLong : public std::length_error {
public:
    ReplyTooLong();
};

// Connects to host and port within the connect time-out, for a transfer: each read and write within
// the reply time-out, and the whole above the least rate. Failures are POCO exceptions (host not
// found, connection refused, time-out) and ServerTooSlow.
Poco::Net::StreamSocket ConnectTcp(const std::string& host, uint16_t port, const NetworkTimeouts& timeouts);

// Connects like ConnectTcp for a dialogue of requests and answers (HTTP): after each write of the
// client the answer is awaited, until ReplyCame says that what follows is a transfer.
Poco::Net::StreamSocket ConnectForAnswers(const std::string& host, uint16_t port,
                                          const NetworkTimeouts& timeouts);

// Connects like ConnectTcp for a dialogue whose server speaks first (SMTP, FTP): the greeting is
// awaited at once, and a reply after each write. The socket throws ReplyTooLong once the server
// has sent more than kLongestReply since the client last wrote, and Poco::IOException when the
// server closed the connection in the middle of a reply.
Poco::Net::StreamSocket ConnectForReplies(const std::string& host, uint16_t port,
                                          const NetworkTimeouts& timeouts);

// Whether `socket` is one of these connections that has given up (too long, cut short, too slow):
// it is closed, and every later read or write throws Poco::IOException "Connection is closed.".
bool RepliesGaveUp(const Poco::Net::Socket& socket);

// Gives up on `socket` as a reply past its limit does: it is closed, and every later read or
// write throws Poco::IOException "Connection is closed.". For a dialogue that is out of step.
void GiveUp(const Poco::Net::Socket& socket) noexcept;

// Throws the ServerTooSlow with which `socket` gave up, once, when it has not been thrown on: POCO
// reads an HTTP header, and writes a mail, through streams that swallow what their socket throws
// and then fail with words of their own (or read on into "Connection is closed.").
void RethrowWhyGaveUp(const Poco::Net::Socket& socket);

// A reply is awaited on `socket` from now on, with a deadline of its own (the reply that ends an
// FTP transfer, which comes long after the command that began it).
void AwaitReply(const Poco::Net::Socket& socket);

// The awaited reply came (an HTTP answer's header): what follows is bounded by the least rate.
void ReplyCame(const Poco::Net::Socket& socket);

// What follows ends where the server closes the connection (an HTTP body without length or
// chunks): over TLS a close without close_notify ends it too, as a plain close does.
void EndAtClose(const Poco::Net::Socket& socket);

// SecureStreamSocket::attach for a connected socket, with the client handshake done (TLS reads go
// through OpenSSL on the socket's descriptor, past the plain socket's reads). When `connected` is
// one of these connections, the server's side of the handshake must come whole within the reply
// time-out, as a reply must, and the TLS socket bounds what follows the same way.
Poco::Net::SecureStreamSocket AttachTls(const Poco::Net::StreamSocket& connected, const std::string& host,
                                        Poco::Net::Context::Ptr context);

} // namespace Larkwheel::Library::Network
