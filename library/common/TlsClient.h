#pragma once

#include <Poco/Net/Context.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/StreamSocket.h>

#include <string>

// TLS for the library's network clients. The server is always checked: its certificate chain
// against the system's trusted certificates (OpenSSL's default locations, so SSL_CERT_FILE or
// SSL_CERT_DIR can add a private CA) and its certificate against the host name the script gave;
// TLS 1.2 is the oldest version spoken and OpenSSL's default cipher list applies.
namespace Larkwheel::Library::Network {

// A client context for one server host name (or IP address literal).
Poco::Net::Context::Ptr CreateVerifyingClientContext(const std::string& host);

// Runs the TLS handshake on a connected socket (TLS from the first byte, or after STARTTLS or the
// like): on one of the library's bounded connections (BoundedReplySocket.h) the server's side of it
// whole within the reply time-out, and the connection goes on bounding its replies over TLS. A refused
// certificate throws Poco::Net::CertificateValidationException whose message names the host and the reason.
Poco::Net::SecureStreamSocket StartTls(const Poco::Net::StreamSocket& connected, const std::string& host,
                                       Poco::Net::Context::Ptr context);

} // namespace Larkwheel::Library::Network
