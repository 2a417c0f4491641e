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

// The control connections of SMTP and FTP. POCO reads a server's reply by appending line after line
// for as long as the server goes on with a reply of many lines ("250-..."), and, when the server
// closes the connection inside such a reply, appends an empty line for ever: either takes the
// program's memory. These connections count what the server sends between two of the client's
// writes, and give up past a stated size.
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

// Connects like ConnectTcp, on a socket that throws ReplyTooLong once the server has sent more than
// kLongestReply since the client last wrote, and Poco::IOException when the server closed the
// connection in the middle of a reply. Either way the connection is closed, and every later read or
// write throws Poco::IOException "Connection is closed.".
Poco::Net::StreamSocket ConnectForReplies(const std::string& host, uint16_t port,
                                          const NetworkTimeouts& timeouts);

// Whether `socket` is such a connection that has given up.
bool RepliesGaveUp(const Poco::Net::Socket& socket);

// SecureStreamSocket::attach for a connected socket, with the client handshake started (TLS reads
// go through OpenSSL on the socket's descriptor, past the plain socket's reads): when `connected`
// bounds its replies, the TLS socket bounds them the same way.
Poco::Net::SecureStreamSocket AttachTls(const Poco::Net::StreamSocket& connected, const std::string& host,
                                        Poco::Net::Context::Ptr context);

} // namespace Larkwheel::Library::Network
