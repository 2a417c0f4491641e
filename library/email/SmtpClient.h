#pragma once

#include "library/common/NetworkConnection.h"
#include "library/email/EmailComposer.h"
#include "library/email/SmtpSession.h"

#include <Poco/Net/Context.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Larkwheel::Library::Email {

// How the connection is secured; the numbers are the ones scripts pass.
enum class SmtpSecurity : int32_t {
    None = 0,     // plain SMTP
    Ssl = 1,      // TLS from the first byte (SMTPS)
    StartTls = 2, // plain connection switched to TLS with STARTTLS
};

struct SmtpAccount {
    std::string host; // UTF-8
    uint16_t port = 25;
    std::string user; // no login (greeting only) when empty
    std::string password;
    SmtpSecurity security = SmtpSecurity::None;
};

// A connected, greeted and logged-in SMTP session that sends any number of messages.
class SmtpClient {
public:
    // Connects, greets (EHLO, HELO when refused), switches to TLS as the account asks and logs in
    // with AUTH LOGIN when a user name is given. The password is not kept. Failures are POCO
    // exceptions; a server that refuses STARTTLS gives "Failed to start TLS connection.". Every
    // reply is bounded as BoundedReplySocket.h says, over TLS as well; after a reply past the limit or
    // cut short every later send fails with "Connection is closed.".
    SmtpClient(const SmtpAccount& account, const Network::NetworkTimeouts& timeouts);

    // Sends one message. A refusal (a POCO SMTPException) ends the server's transaction before it
    // goes on to the caller, so the session stays usable.
    void Send(const ComposedEmail& email);

    // Says QUIT and closes the connection. When QUIT fails the connection is dropped all the same
    // and the failure goes on to the caller. A connection that closed itself for a reply past its limit
    // or cut short (BoundedReplySocket.h) is only dropped.
    void Close();

private:
    // Ends a refused mail transaction (RSET); a failure here is left for the next send to meet.
    void ResetTransaction() noexcept;

    Poco::Net::Context::Ptr context_; // null for plain SMTP
    std::unique_ptr<SmtpSession> session_;
};

} // namespace Larkwheel::Library::Email
