#include "library/email/SmtpClient.h"

#include "library/common/BoundedReplySocket.h"
#include "library/common/TlsClient.h"

#include <Poco/Net/NetException.h>

namespace Larkwheel::Library::Email {

namespace {

std::unique_ptr<SmtpSession> OpenSession(const SmtpAccount& account, const Poco::Net::Context::Ptr& context,
                                         const Network::NetworkTimeouts& timeouts) {
    Poco::Net::StreamSocket connection = Network::ConnectForReplies(account.host, account.port, timeouts);
    if (account.security == SmtpSecurity::Ssl)
        connection = Network::StartTls(connection, account.host, context);
    return std::make_unique<SmtpSession>(connection);
}

} // namespace

SmtpClient::SmtpClient(const SmtpAccount& account, const Network::NetworkTimeouts& timeouts) {
    const bool secure = account.security != SmtpSecurity::None;
    if (secure)
        context_ = Network::CreateVerifyingClientContext(account.host);
    session_ = OpenSession(account, context_, timeouts);

    // Plain SMTP greets once, in the login below; TLS greets first, and greets again inside TLS.
    if (secure)
        session_->login();
    if (account.security == SmtpSecurity::StartTls && !session_->StartTls(account.host, context_))
        throw Poco::Net::SMTPException("Failed to start TLS connection.");
    if (account.user.empty())
        session_->login();
    else
        session_->LoginWithAuthLogin(account.user, account.password);
}

// A refused message leaves the server inside its mail transaction, where it would refuse every
// later MAIL FROM; RSET ends the transaction so that the session sends the next message.
// Any other failure (a reply refused or too slow, a time-out, a broken connection) leaves the
// dialogue out of step: the connection is given up, and every later send says "Connection is
// closed." instead of reading the rest of an old reply.
void SmtpClient::Send(const ComposedEmail& email) {
    try {
        session_->sendMessage(*email.message, email.envelopeRecipients);
    } catch (const Poco::Net::SMTPException&) {
        ResetTransaction();
        throw;
    } catch (...) {
        // POCO writes the message through a stream that hides why the connection gave up.
        session_->RethrowWhyGaveUp();
        session_->GiveUpOnConnection();
        throw;
    }
}

void SmtpClient::ResetTransaction() noexcept {
    try {
        std::string reply;
        session_->sendCommand("RSET", reply);
    } catch (...) {
        // The refusal goes to the script; a session that cannot even reset fails the next send.
    }
}

void SmtpClient::Close() {
    if (session_->GaveUpOnReplies()) {
        session_->Abandon(); // closed already: there is no one to say QUIT to
        return;
    }
    try {
        session_->close();
    } catch (...) {
        session_->Abandon();
        throw;
    }
}

} // namespace Larkwheel::Library::Email
