#pragma once

#include <Poco/Net/StreamSocket.h>
#include <Poco/Pipe.h>
#include <Poco/Process.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Real network peers on 127.0.0.1 for tests: Python servers started as child processes, each on
// a port the system picks, stopped when their object goes away. See README.md in this folder.
namespace Larkwheel::Testing {

inline constexpr const char* kLoopbackHost = "127.0.0.1";

// A fresh folder under the system's temporary folder, removed with its contents at destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Path of a child of this folder ("a/b" allowed); creates nothing.
    std::string operator/(const std::string& relative) const;

private:
    std::string path_;
};

// One peer script of this folder, running in its own work folder (relative paths in the arguments
// are resolved there) until the object is destroyed. The constructor returns once the peer
// listens, and throws std::runtime_error (with the peer's log) when it does not within 15 seconds.
class PeerProcess {
public:
    PeerProcess(const std::string& script, std::vector<std::string> arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    uint16_t Port() const { return port_; }
    // A folder the peer may keep its files in (spool, home folder, logs).
    const TemporaryFolder& Work() const { return work_; }
    std::string LogText() const;

private:
    void WaitUntilListening(const std::string& readyFile);

    TemporaryFolder work_;
    Poco::Pipe input_; // the peer ends itself when this closes, even if the test crashes
    std::unique_ptr<Poco::ProcessHandle> process_;
    uint16_t port_ = 0;
};

// A certificate with its private key, both PEM files.
struct KeyPair {
    std::string certificateFile;
    std::string keyFile;
};

// Test certificates made with the openssl command once per test process.
struct TestCertificates {
    // Made on first use; lives until the process ends.
    static const TestCertificates& Get();

    std::string caFile; // the test CA; trust it by pointing SSL_CERT_FILE at it
    KeyPair server;     // signed by the CA for 127.0.0.1 and localhost
    KeyPair wrongName;  // signed by the CA for wrong-name.invalid only
    KeyPair selfSigned; // for 127.0.0.1 and localhost, signed by itself
};

// Points SSL_CERT_FILE at the test CA for the rest of the process, so that TLS clients which use
// the system's trusted certificates trust the CA-signed pairs above (and only those).
void TrustTestCaInThisProcess();

enum class SmtpSecurity { Plain, Smtps, StartTls };

struct SmtpPeerOptions {
    SmtpSecurity security = SmtpSecurity::Plain;
    std::string user; // AUTH LOGIN and PLAIN are offered for this user when not empty
    std::string password;
    const KeyPair* certificate = nullptr; // for Smtps and StartTls; the CA-signed server pair if null
    bool stallQuit = false;               // QUIT is never answered
};

// One message as the SMTP peer received it, and as Python's e-mail package decodes it.
struct SpooledMessage {
    std::string mailFrom;
    std::vector<std::string> recipients;
    bool overTls = false;
    std::string authenticatedUser;
    std::string data; // the DATA bytes exactly as received (CR LF line ends)

    // Decoded, UTF-8:
    std::string subject;
    std::string from;
    std::string to;
    std::string body;                               // the plain text body, or else the HTML one
    std::string bodyType;                           // "text/plain; charset=utf-8"
    std::map<std::string, std::string> attachments; // file name -> bytes
};

class SmtpPeer {
public:
    explicit SmtpPeer(const SmtpPeerOptions& options = {});

    uint16_t Port() const { return process_.Port(); }
    // Waits until at least `count` messages arrived (or the wait ends) and returns all of them in
    // the order of arrival.
    std::vector<SpooledMessage> Messages(size_t count = 1,
                                         std::chrono::milliseconds wait = std::chrono::seconds(10)) const;
    // The EHLO, HELO, STARTTLS, AUTH and QUIT events so far, one per line ("AUTH LOGIN user ok").
    std::vector<std::string> Commands() const;

private:
    PeerProcess process_;
};

struct FtpPeerOptions {
    std::string user = "tester";
    std::string password = "secret";
    bool hostileListing = false; // every listing also names "../x"
    bool noEpsv = false;         // EPSV unknown: clients must use PASV
    std::string masquerade;      // address that PASV replies name in place of the server's
    bool stall = false;          // after the login NLST, LIST, RETR, STOR and MKD never answer
    bool endlessListing = false; // every NLST sends names without end
};

class FtpPeer {
public:
    explicit FtpPeer(const FtpPeerOptions& options = {});

    uint16_t Port() const { return process_.Port(); }
    const std::string& User() const { return options_.user; }
    const std::string& Password() const { return options_.password; }
    // The user's home folder, which is the server's root for the session.
    std::string Home() const;

private:
    FtpPeerOptions options_;
    PeerProcess process_;
};

class HttpPeer {
public:
    // Serves the files below `root`; over HTTPS with `certificate` when it is given. Each connection
    // waits `handshakeDelaySeconds` before it is accepted (and its TLS handshake answered).
    explicit HttpPeer(const std::string& root, const KeyPair* certificate = nullptr,
                      int handshakeDelaySeconds = 0);

    uint16_t Port() const { return process_.Port(); }
    // Every request line so far, each followed by a tab and the Host header.
    std::vector<std::string> Requests() const;

private:
    PeerProcess process_;
};

struct EndlessReplyOptions {
    bool ftp = false;                   // SMTP when false
    std::string endlessAt = "greeting"; // or the command whose reply never ends: "EHLO", "EPSV", ...
    bool cut = false;                   // one line of a reply of many lines, then the connection closes
    bool lineWithoutEnd = false;        // one line that never ends (no line break)
    SmtpSecurity security = SmtpSecurity::Plain; // for SMTP; TLS with the CA-signed server pair
};

// A minimal SMTP or FTP server that answers well until one reply, which never ends (or is cut).
class EndlessReplyPeer {
public:
    explicit EndlessReplyPeer(const EndlessReplyOptions& options);
    uint16_t Port() const { return process_.Port(); }

private:
    PeerProcess process_;
};

struct SlowPeerOptions {
    std::string protocol = "http"; // "smtp", "ftp", "http" or "tls" (TLS from the first byte)
    // Where it turns slow: "handshake" (TLS, or SMTP after STARTTLS: the server's side of the
    // handshake comes one byte a second), "greeting", a command's verb (its reply comes one byte a
    // second), "data" (FTP listings and downloads send one byte a second), "store" (FTP uploads are
    // read one byte a second), "message" (SMTP: the message after DATA is read one byte a second),
    // "header" or "body" (HTTP).
    std::string slowAt = "header";
};

// A server that answers well until one point, from where it sends or reads one byte a second.
class SlowPeer {
public:
    explicit SlowPeer(const SlowPeerOptions& options);
    uint16_t Port() const { return process_.Port(); }

private:
    PeerProcess process_;
};

// Accepts every connection and never sends anything.
class SilentPeer {
public:
    SilentPeer();
    uint16_t Port() const { return process_.Port(); }

private:
    PeerProcess process_;
};

// A port of 127.0.0.1 that refuses every connection while the object lives: it is bound, not
// listening, and held, so no other test or peer can take it meanwhile (as one could the port of a
// server that just ended).
class ClosedPort {
public:
    ClosedPort();
    uint16_t Port() const { return port_; }

private:
    Poco::Net::StreamSocket socket_;
    uint16_t port_ = 0;
};

} // namespace Larkwheel::Testing
