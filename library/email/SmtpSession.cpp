/*
 * Extends POCO's SMTPClientSession with what SmtpClient needs: a STARTTLS switch on the existing
 * socket, an AUTH LOGIN exchange, and thin wrappers over the bounded-reply socket helpers, which
 * report a give-up, rethrow its reason or force one.
 */
#include "library/email/SmtpSession.h"

#include "library/common/BoundedReplySocket.h"
#include "library/common/TlsClient.h"

#include <Poco/Base64Encoder.h>
#include <Poco/Environment.h>
#include <Poco/Net/NetException.h>

#include <sstream>

namespace Larkwheel::Library::Email {

namespace {

std::string Base64(const std::string& text) {
    std::ostringstream encoded;
    Poco::Base64Encoder encoder(encoded);
    // A line length of 0 keeps the encoding on one line, since each credential must travel as a
    // single command line.
    encoder.rdbuf()->setLineLength(0);
    encoder << text;
    // Closing flushes the final group and its padding before str() is read.
    encoder.close();
    return encoded.str();
}

} // namespace

SmtpSession::SmtpSession(const Poco::Net::StreamSocket& connection) : SMTPClientSession(connection) {
    // POCO's own reply waits use the connection's receive time-out.
    setTimeout(connection.getReceiveTimeout());
}

bool SmtpSession::StartTls(const std::string& host, Poco::Net::Context::Ptr context) {
    std::string response;
    // On refusal the socket stays plain and the caller decides what to do.
    if (!isPositiveCompletion(sendCommand("STARTTLS", response)))
        return false;
    // The session's socket is replaced in place, so every later command goes over TLS.
    socket() = Network::StartTls(socket(), host, context);
    return true;
}

void SmtpSession::LoginWithAuthLogin(const std::string& user, const std::string& password) {
    std::string response;
    login(Poco::Environment::nodeName(), response);
    // The greeting reply is searched for the LOGIN mechanism before AUTH LOGIN is tried.
    if (response.find("LOGIN") == std::string::npos)
        throw Poco::Net::SMTPException("The mail service does not support LOGIN authentication", response);
    int status = sendCommand("AUTH LOGIN", response);
    if (!isPositiveIntermediate(status))
        throw Poco::Net::SMTPException("Cannot authenticate using LOGIN", response, status);
    status = sendCommand(Base64(user), response);
    if (!isPositiveIntermediate(status))
        throw Poco::Net::SMTPException("Login using LOGIN username failed", response, status);
    status = sendCommand(Base64(password), response);
    if (!isPositiveCompletion(status))
        throw Poco::Net::SMTPException("Login using LOGIN password failed", response, status);
}

bool SmtpSession::GaveUpOnReplies() {
    return Network::RepliesGaveUp(socket());
}

void SmtpSession::RethrowWhyGaveUp() {
    Network::RethrowWhyGaveUp(socket());
}

void SmtpSession::GiveUpOnConnection() noexcept {
    Network::GiveUp(socket());
}

void SmtpSession::Abandon() noexcept {
    // Any error on close is swallowed, because the method is noexcept.
    try {
        socket().close();
    } catch (...) {
        // Nothing more to drop.
    }
}

} // namespace Larkwheel::Library::Email
