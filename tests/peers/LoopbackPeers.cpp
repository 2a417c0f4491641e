/*
 * Starts the Python peer scripts with command lines built from option structs, and reads back what
 * the peers recorded in their work folders. Each peer class holds a PeerProcess, whose work folder
 * resolves relative paths such as "spool", "home" and "requests.log". The SMTP peer's messages are
 * rebuilt from a ".env" envelope file plus a sibling ".eml" file and ".decoded" folder. ClosedPort
 * needs no process: it binds a socket without listening on it.
 */
#include "peers/LoopbackPeers.h"

#include "support/FileBytes.h"
#include "support/TimeFactor.h"

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/String.h>
#include <Poco/Thread.h>

#include <algorithm>
#include <sstream>

namespace Larkwheel::Testing {

namespace {

// Splits on '\n' only, so a CR stays at the end of each line of a CR LF file; a last line without
// a line break is still returned.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> SmtpArguments(const SmtpPeerOptions& options) {
    // The table follows the order of SmtpSecurity's enumerators, so the enum's value indexes it:
    // StartTls (2) gives "starttls".
    static const char* const kSecurity[] = {"plain", "smtps", "starttls"};
    std::vector<std::string> arguments = {"--spool", "spool", "--security",
                                          kSecurity[static_cast<int>(options.security)]};
    if (options.security != SmtpSecurity::Plain) {
        // A certificate is passed only for the TLS modes; a null option falls back to the
        // CA-signed server pair.
        const KeyPair& pair = options.certificate ? *options.certificate : TestCertificates::Get().server;
        arguments.insert(arguments.end(), {"--cert", pair.certificateFile, "--key", pair.keyFile});
    }
    // The password is passed only together with a non-empty user.
    if (!options.user.empty())
        arguments.insert(arguments.end(), {"--user", options.user, "--password", options.password});
    if (options.stallQuit)
        arguments.push_back("--stall-quit");
    return arguments;
}

SpooledMessage ReadSpooledMessage(const std::string& envelopeFile) {
    SpooledMessage message;
    for (const std::string& line : ReadLines(envelopeFile)) {
        const auto split = line.find('=');
        const std::string key = line.substr(0, split);
        // A line without '=' becomes a key with an empty value; the value is everything after the
        // first '=', so it may itself contain '='. Unknown keys are ignored, and repeated rcpt_to
        // lines add recipients in order.
        const std::string value = split == std::string::npos ? std::string() : line.substr(split + 1);
        if (key == "mail_from")
            message.mailFrom = value;
        else if (key == "rcpt_to")
            message.recipients.push_back(value);
        else if (key == "tls")
            message.overTls = value == "1";
        else if (key == "auth")
            message.authenticatedUser = value;
    }
    // Drops the four characters of ".env": "spool/m.env" becomes "spool/m", from which the ".eml"
    // file and the ".decoded/" folder are found.
    const std::string base = envelopeFile.substr(0, envelopeFile.size() - 4);
    message.data = ReadBytes(base + ".eml");
    const std::string decoded = base + ".decoded/";
    message.subject = ReadBytes(decoded + "subject.txt");
    message.from = ReadBytes(decoded + "from.txt");
    message.to = ReadBytes(decoded + "to.txt");
    message.body = ReadBytes(decoded + "body.txt");
    message.bodyType = ReadBytes(decoded + "body-type.txt");
    // The attachments folder may be absent; when present, each file in it becomes one entry keyed
    // by its file name.
    if (Poco::File(decoded + "attachments").exists()) {
        for (Poco::DirectoryIterator it(decoded + "attachments"), end; it != end; ++it)
            message.attachments[it.name()] = ReadBytes(it.path().toString());
    }
    return message;
}

std::vector<std::string> FtpArguments(const FtpPeerOptions& options) {
    // "home" is relative to the peer's work folder, which is the path that Home() returns.
    std::vector<std::string> arguments = {"--home",     "home",       "--user",
                                          options.user, "--password", options.password};
    if (options.hostileListing)
        arguments.push_back("--hostile-listing");
    if (options.noEpsv)
        arguments.push_back("--no-epsv");
    if (!options.masquerade.empty())
        arguments.insert(arguments.end(), {"--masquerade", options.masquerade});
    if (options.stall)
        arguments.push_back("--stall");
    if (options.endlessListing)
        arguments.push_back("--endless-listing");
    return arguments;
}

std::vector<std::string> HttpArguments(const std::string& root, const KeyPair* certificate,
                                       int handshakeDelaySeconds) {
    // The request log is written in the work folder, where Requests() reads it.
    std::vector<std::string> arguments = {"--root", root, "--request-log", "requests.log"};
    if (certificate)
        arguments.insert(arguments.end(),
                         {"--cert", certificate->certificateFile, "--key", certificate->keyFile});
    // A zero or negative delay adds no argument.
    if (handshakeDelaySeconds > 0)
        arguments.insert(arguments.end(), {"--handshake-delay", std::to_string(handshakeDelaySeconds)});
    return arguments;
}

std::vector<std::string> EndlessReplyArguments(const EndlessReplyOptions& options) {
    static const char* const kSecurity[] = {"plain", "smtps", "starttls"};
    // The security mode and its certificate are passed whichever protocol the ftp flag selects.
    std::vector<std::string> arguments = {"--protocol",   options.ftp ? "ftp" : "smtp",
                                          "--endless-at", options.endlessAt,
                                          "--security",   kSecurity[static_cast<int>(options.security)]};
    if (options.security != SmtpSecurity::Plain) {
        const KeyPair& pair = TestCertificates::Get().server;
        arguments.insert(arguments.end(), {"--cert", pair.certificateFile, "--key", pair.keyFile});
    }
    if (options.cut)
        arguments.push_back("--cut");
    if (options.lineWithoutEnd)
        arguments.push_back("--line-without-end");
    return arguments;
}

} // namespace

SmtpPeer::SmtpPeer(const SmtpPeerOptions& options) : process_("smtp_peer.py", SmtpArguments(options)) {}

// Rescans the spool every 10 ms until at least `count` envelopes exist or the deadline (the wait
// scaled by WithTimeFactor) passes; after a timeout it returns whatever arrived, possibly fewer. A
// count of 0 returns after one scan.
std::vector<SpooledMessage> SmtpPeer::Messages(size_t count, std::chrono::milliseconds wait) const {
    const std::string spool = process_.Work() / "spool";
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(wait);
    std::vector<std::string> envelopes;
    for (;;) {
        envelopes.clear();
        for (Poco::DirectoryIterator it(spool), end; it != end; ++it) {
            if (Poco::endsWith(it.name(), std::string(".env")))
                envelopes.push_back(it.path().toString());
        }
        if (envelopes.size() >= count || std::chrono::steady_clock::now() >= deadline)
            break;
        Poco::Thread::sleep(10);
    }
    // Sorting by path makes the order that of the envelope file names.
    std::sort(envelopes.begin(), envelopes.end());
    std::vector<SpooledMessage> messages;
    for (const std::string& envelope : envelopes)
        messages.push_back(ReadSpooledMessage(envelope));
    return messages;
}

std::vector<std::string> SmtpPeer::Commands() const {
    // The command log lives in the spool folder, next to the envelopes.
    return ReadLines(process_.Work() / "spool/commands.log");
}

// The options are kept so that User() and Password() can hand the credentials to scripts.
FtpPeer::FtpPeer(const FtpPeerOptions& options)
    : options_(options), process_("ftp_peer.py", FtpArguments(options)) {}

std::string FtpPeer::Home() const {
    return process_.Work() / "home";
}

HttpPeer::HttpPeer(const std::string& root, const KeyPair* certificate, int handshakeDelaySeconds)
    : process_("http_peer.py", HttpArguments(root, certificate, handshakeDelaySeconds)) {}

std::vector<std::string> HttpPeer::Requests() const {
    return ReadLines(process_.Work() / "requests.log");
}

EndlessReplyPeer::EndlessReplyPeer(const EndlessReplyOptions& options)
    : process_("endless_reply_peer.py", EndlessReplyArguments(options)) {}

SlowPeer::SlowPeer(const SlowPeerOptions& options)
    : process_("slow_peer.py", {"--protocol", options.protocol, "--slow-at", options.slowAt}) {}

SilentPeer::SilentPeer() : process_("silent_peer.py", {}) {}

ClosedPort::ClosedPort() {
    // Without SO_REUSEADDR: no other socket can bind the port while this one holds it.
    socket_.impl()->bind(Poco::Net::SocketAddress(kLoopbackHost, 0), false);
    // Binding to port 0 lets the system pick a free port, so the real port is read back from the
    // bound address.
    port_ = socket_.address().port();
}

} // namespace Larkwheel::Testing
