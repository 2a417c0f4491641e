#pragma once

#include "library/common/NetworkConnection.h"

#include <Poco/Net/FTPClientSession.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace Larkwheel::Library::Ftp {

// An FTP control connection with the safeguards the scripts rely on: every wait is bounded by the
// network time-outs, data connections are passive and always go to the host of the control
// connection (never to an address the server names), no command argument may hold a line break,
// and every reply on the control connection is bounded (BoundedReplySocket.h).
class FtpSession : public Poco::Net::FTPClientSession {
public:
    // Connects and logs in, also with an empty user name (the server decides whether that is
    // allowed). Failures are POCO exceptions.
    FtpSession(const std::string& host, uint16_t port, const std::string& user, const std::string& password,
               const Network::NetworkTimeouts& timeouts);

    // Sends one command whose argument the caller took from outside (a path); refuses line breaks.
    int SendChecked(const std::string& command, const std::string& argument, std::string& response);

    // Whether `path` is a directory, found by changing into it and back. Empty when the server
    // cannot tell its current directory, so the way back would be unknown.
    std::optional<bool> IsDirectoryByChangingInto(const std::string& path);

    // The reply that ends a listing or transfer is awaited from now on, within its own time-out
    // (the command that began the transfer may lie long behind).
    void AwaitTransferReply();

    // Brings the session back into step after a listing or transfer failed part-way: an open data
    // connection is dropped and the server's closing reply read. When the control connection
    // itself failed (time-out, broken connection, a reply past its limit) the dialogue cannot be trusted any
    // more and the session is closed; every later command then fails with "Connection is closed.".
    void RecoverFrom(const std::exception_ptr& failure) noexcept;

protected:
    Poco::Net::StreamSocket establishDataConnection(const std::string& command,
                                                    const std::string& argument) override;

private:
    uint16_t RequestPassivePort();
    void FinishPendingTransfer() noexcept;

    Network::NetworkTimeouts timeouts_;
    bool tryEpsv_ = true;
};

} // namespace Larkwheel::Library::Ftp
