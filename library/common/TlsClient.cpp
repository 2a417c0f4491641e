#include "library/common/TlsClient.h"

#include "library/common/BoundedReplySocket.h"

#include <Poco/Delegate.h>
#include <Poco/Exception.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/SSLException.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/VerificationErrorArgs.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace Larkwheel::Library::Network {

namespace {

// Why the last handshake on this thread refused the server's certificate; empty when it did not.
thread_local std::string lastVerificationError;

void RememberVerificationError(const void*, Poco::Net::VerificationErrorArgs& args) {
    if (lastVerificationError.empty())
        lastVerificationError = args.errorMessage();
    args.setIgnoreError(false);
}

// The TLS library is set up once per process, on first use, and shut down at process exit.
class TlsLibrary {
public:
    TlsLibrary() {
        Poco::Net::initializeSSL();
        Poco::Net::SSLManager::instance().ClientVerificationError +=
            Poco::delegate(&RememberVerificationError);
    }
    ~TlsLibrary() {
        Poco::Net::SSLManager::instance().ClientVerificationError -=
            Poco::delegate(&RememberVerificationError);
        Poco::Net::SSLManager::instance().shutdown();
        Poco::Net::uninitializeSSL();
    }

    static void EnsureReady() { static TlsLibrary library; }
};

// Makes OpenSSL itself check that the certificate names `host` (DNS name or IP address).
void RequireHostName(Poco::Net::Context& context, const std::string& host) {
    X509_VERIFY_PARAM* parameters = SSL_CTX_get0_param(context.sslContext());
    Poco::Net::IPAddress address;
    const int set = Poco::Net::IPAddress::tryParse(host, address)
                        ? X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str())
                        : X509_VERIFY_PARAM_set1_host(parameters, host.c_str(), host.size());
    if (set != 1)
        throw Poco::Net::SSLContextException("Cannot check the certificate against the host name", host);
}

} // namespace

Poco::Net::Context::Ptr CreateVerifyingClientContext(const std::string& host) {
    TlsLibrary::EnsureReady();
    Poco::Net::Context::Params params;
    params.verificationMode = Poco::Net::Context::VERIFY_STRICT;
    params.verificationDepth = 9;
    params.loadDefaultCAs = true;
    params.cipherList = "DEFAULT";
    Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
    context->requireMinimumProtocol(Poco::Net::Context::PROTO_TLSV1_2);
    // OpenSSL checks the name during the handshake (RFC 6125 rules); POCO's own later check, which
    // skips loopback names and resolves names found in certificates, is not wanted on top.
    context->enableExtendedCertificateVerification(false);
    RequireHostName(*context, host);
    return context;
}

Poco::Net::SecureStreamSocket StartTls(const Poco::Net::StreamSocket& connected, const std::string& host,
                                       Poco::Net::Context::Ptr context) {
    lastVerificationError.clear();
    try {
        return AttachTls(connected, host, context);
    } catch (const Poco::Net::SSLException&) {
        if (lastVerificationError.empty())
            throw;
        const std::string reason = lastVerificationError;
        lastVerificationError.clear();
        throw Poco::Net::CertificateValidationException("The certificate of " + host +
                                                        " was refused: " + reason);
    }
}

} // namespace Larkwheel::Library::Network
