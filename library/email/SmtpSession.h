#pragma once

#include <Poco/Net/Context.h>
#include <Poco/Net/SMTPClientSession.h>
#include <Poco/Net/StreamSocket.h>

#include <string>

namespace Larkwheel::Library::Email {

// An SMTP session on a connection the caller opened (plain or TLS), with a STARTTLS that checks the
// server's certificate against the host name.
class SmtpSession : public Poco::Net::SMTPClientSession {
public:
    explicit SmtpSession(const Poco::Net::StreamSocket& connection);

    // Sends STARTTLS; when the server agrees, runs the TLS handshake with the certificate checked
    // for `host` and returns true. False when the server refuses STARTTLS.
    bool StartTls(const std::string& host, Poco::Net::Context::Ptr context);

    // Greets (EHLO, HELO when refused) and authenticates with AUTH LOGIN. Unlike POCO's own LOGIN,
    // which silently skips the login when the server's prompts are not literally "Username:" and
    // "Password:", this answers the two prompts whatever they say and checks every reply.
    void LoginWithAuthLogin(const std::string& user, const std::string& password);

    // Whether the connection gave up: it closed itself for a reply past its limit, cut short or too
    // slow (BoundedReplySocket.h), or GiveUpOnConnection closed it.
    bool GaveUpOnReplies();

    // Throws the failure with which the connection gave up, when it has not been thrown on
    // (BoundedReplySocket.h).
    void RethrowWhyGaveUp();

    // Gives the connection up after a failure that leaves the dialogue out of step: it is closed,
    // and every later command fails with "Connection is closed.".
    void GiveUpOnConnection() noexcept;

    // Drops the connection without QUIT, after QUIT itself failed or the connection gave up on a
    // reply: the destructor then finds nothing left to wait for.
    void Abandon() noexcept;
};

} // namespace Larkwheel::Library::Email
