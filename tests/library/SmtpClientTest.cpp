/*
 * Tests SmtpClient against a loopback SmtpPeer that keeps the messages it receives and logs the
 * session commands it saw. Each test points an SmtpAccount at the peer's port and builds an
 * SmtpClient, whose constructor already connects, sets up TLS and logs in, since certificate,
 * password and STARTTLS failures are all expected to be thrown from it. Messages built by
 * ComposeEmail then go through Send, and Close ends the session. Afterwards the test reads
 * peer.Messages and peer.Commands. Trust in the test CA is set for the whole process in SetUp, and
 * the timeouts come from the kAnsweredTimeouts, kSilentTimeouts and kStalledTimeouts constants.
 */
#include "library/email/SmtpClient.h"

#include "ShortTimeouts.h"
#include "library/email/EmailComposer.h"
#include "peers/LoopbackPeers.h"
#include "support/PipeWithoutWriter.h"
#include "support/TimeFactor.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SSLException.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace Larkwheel::Library::Email;
using Larkwheel::Library::Network::NetworkTimeouts;
using Larkwheel::Testing::kLoopbackHost;
using Larkwheel::Testing::SmtpPeer;
using Larkwheel::Testing::SmtpPeerOptions;
using Larkwheel::Testing::SpooledMessage;
using Larkwheel::Testing::TemporaryFolder;
using Larkwheel::Testing::TestCertificates;
using PeerSecurity = Larkwheel::Testing::SmtpSecurity;

// Maps the peer's mode onto the client's setting: Smtps becomes Ssl, StartTls stays StartTls, and
// every other mode becomes None.
SmtpSecurity ClientSecurity(PeerSecurity security) {
    return security == PeerSecurity::Smtps      ? SmtpSecurity::Ssl
           : security == PeerSecurity::StartTls ? SmtpSecurity::StartTls
                                                : SmtpSecurity::None;
}

// With the default empty user and password, the greeting test expects no AUTH command and an empty
// authenticated user.
SmtpAccount AccountFor(const SmtpPeer& peer, SmtpSecurity security, const std::string& user = "",
                       const std::string& password = "") {
    return SmtpAccount{kLoopbackHost, peer.Port(), user, password, security};
}

EmailContent SimpleContent(const std::string& subject) {
    EmailContent content;
    content.subject = subject;
    content.body = "Hello";
    content.from = "robot@example.com";
    content.to = "person@example.com";
    return content;
}

// The cast to unsigned char matters: a plain char holding a byte from 0x80 up can read as
// negative, which would pass the `< 0x80` check.
bool IsSevenBit(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override { Larkwheel::Testing::TrustTestCaInThisProcess(); }

    // Binary mode keeps "\r\n" in the contents byte for byte. The file lives in folder_, so it
    // lasts as long as the fixture.
    std::string MakeFile(const std::string& name, const std::string& bytes) {
        const fs::path file = fs::path(folder_.Path()) / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

    TemporaryFolder folder_;
};

TEST_F(SmtpClientTest, NonAsciiMessageWithAttachmentsArrivesIntactOverEachSecurity) {
    std::string binary(70000, '\0');
    // Fills the attachment with every byte value, NUL and high bytes included, so only a
    // byte-exact encoding and decoding round trip can pass.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) % 256);
    EmailContent content;
    content.subject = "Grüße aus Köln – Bericht ✓";
    // A line holding a lone "." would end SMTP DATA early unless the client escapes it. The body
    // also ends in "\n", which must survive unchanged.
    content.body = "Zeile eins: äöü ß €\n.\nZeile drei, nach einem Punkt allein\n";
    content.from = "Jörg Müller <joerg@example.com>";
    content.to = "\"Änna Straße\" <anna@example.com>";
    content.attachmentFiles = {MakeFile("Bericht ö.bin", binary), MakeFile("plain.txt", "a\r\nb\n")};

    // Each list is the peer's command log after the trimming below. The AUTH entry is written as
    // the peer records it, with the user and the outcome.
    const struct {
        PeerSecurity security;
        std::vector<std::string> commands; // without the EHLO arguments
    } cases[] = {
        {PeerSecurity::Plain, {"EHLO", "AUTH LOGIN tester ok", "QUIT"}},
        {PeerSecurity::Smtps, {"EHLO", "EHLO", "AUTH LOGIN tester ok", "QUIT"}},
        {PeerSecurity::StartTls, {"EHLO", "STARTTLS", "EHLO", "AUTH LOGIN tester ok", "QUIT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.security));
        // The password contains a blank and a non-ASCII letter, so the AUTH LOGIN exchange has to
        // carry them without change.
        SmtpPeer peer({c.security, "tester", "pa55 wörd"});
        SmtpClient client(AccountFor(peer, ClientSecurity(c.security), "tester", "pa55 wörd"),
                          kAnsweredTimeouts);
        client.Send(ComposeEmail(content));
        client.Close();

        const std::vector<SpooledMessage> messages = peer.Messages(1);
        ASSERT_EQ(1u, messages.size());
        const SpooledMessage& got = messages.front();
        // Both Smtps and StartTls must end up with the message sent over TLS; only Plain stays
        // unencrypted.
        EXPECT_EQ(c.security != PeerSecurity::Plain, got.overTls);
        EXPECT_EQ("tester", got.authenticatedUser);
        EXPECT_EQ("joerg@example.com", got.mailFrom);
        EXPECT_EQ(std::vector<std::string>{"anna@example.com"}, got.recipients);
        // The whole DATA stream must be 7-bit, so every non-ASCII header and body byte had to be
        // encoded. The raw data is printed when this fails.
        EXPECT_TRUE(IsSevenBit(got.data)) << got.data;
        EXPECT_EQ(content.subject, got.subject);
        EXPECT_EQ(content.from, got.from);
        // The peer reads the To header back decoded, and the decoded form lacks the quotes that
        // surrounded the display name.
        EXPECT_EQ("Änna Straße <anna@example.com>", got.to);
        EXPECT_EQ(content.body, got.body);
        EXPECT_EQ("text/plain; charset=utf-8", got.bodyType);
        EXPECT_EQ((std::map<std::string, std::string>{{"Bericht ö.bin", binary}, {"plain.txt", "a\r\nb\n"}}),
                  got.attachments);

        std::vector<std::string> commands = peer.Commands();
        for (std::string& command : commands)
            command = command.substr(0, command.rfind("EHLO", 0) == 0 ? 4 : std::string::npos);
        EXPECT_EQ(c.commands, commands);
    }
}

TEST_F(SmtpClientTest, GreetsWithoutLoginAndSendsSeveralMessagesOverOneConnection) {
    SmtpPeer peer;
    EmailContent html = SimpleContent("second");
    html.html = true;
    html.body = "<p>Hi</p>";

    // No credentials are given, so no AUTH is expected; both Sends share the one connection opened
    // here.
    SmtpClient client(AccountFor(peer, SmtpSecurity::None), kAnsweredTimeouts);
    client.Send(ComposeEmail(SimpleContent("first")));
    client.Send(ComposeEmail(html));
    client.Close();

    const std::vector<SpooledMessage> messages = peer.Messages(2);
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("first", messages[0].subject);
    EXPECT_EQ("", messages[0].authenticatedUser);
    EXPECT_EQ("text/html; charset=utf-8", messages[1].bodyType);
    // An HTML body gets a trailing CRLF in the spool, while the multipart body in the first test
    // compares equal without one.
    EXPECT_EQ("<p>Hi</p>\r\n", messages[1].body)
        << "a single-part body ends with the line end of its last line";
    const std::vector<std::string> commands = peer.Commands();
    // The log leaves out the per-message commands, as the first test's lists also show. Two
    // entries therefore mean one greeting and one QUIT for both messages.
    ASSERT_EQ(2u, commands.size()) << "one greeting, one QUIT";
    EXPECT_EQ(0u, commands[0].rfind("EHLO", 0));
}

TEST_F(SmtpClientTest, RefusesServersItCannotTrust) {
    const auto& certificates = TestCertificates::Get();
    // Each case pairs a certificate and the host name the client dials with the reason text the
    // refusal must carry.
    const struct {
        const Larkwheel::Testing::KeyPair* certificate;
        const char* host;
        bool trustTestCa;
        const char* reason;
    } cases[] = {
        {&certificates.selfSigned, "127.0.0.1", true, "self-signed certificate"},
        {&certificates.wrongName, "127.0.0.1", true, "IP address mismatch"},
        {&certificates.wrongName, "localhost", true, "hostname mismatch"},
        {&certificates.server, "127.0.0.1", false, "unable to get local issuer certificate"},
    };
    for (PeerSecurity security : {PeerSecurity::Smtps, PeerSecurity::StartTls}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.reason) + " " + std::to_string(static_cast<int>(security)));
            // Trust is set up again on each pass. The last case then points SSL_CERT_FILE at a
            // file that does not exist, so no CA can be loaded for it.
            Larkwheel::Testing::TrustTestCaInThisProcess();
            if (!c.trustTestCa)
                Poco::Environment::set("SSL_CERT_FILE", (fs::path(folder_.Path()) / "no-such-file").string());
            SmtpPeerOptions options{security, "tester", "secret", c.certificate};
            SmtpPeer peer(options);
            SmtpAccount account = AccountFor(peer, ClientSecurity(security), "tester", "secret");
            account.host = c.host;
            try {
                // Construction must fail during the handshake. Reaching the next line means the
                // connection was accepted.
                SmtpClient client(account, kAnsweredTimeouts);
                ADD_FAILURE() << "the certificate was accepted";
            } catch (const Poco::Net::CertificateValidationException& error) {
                EXPECT_EQ(std::string("The certificate of ") + c.host + " was refused: " + c.reason,
                          error.message());
            }
            // Whatever the failure, the peer's log must not contain AUTH, so the credentials were
            // never sent.
            for (const std::string& command : peer.Commands())
                EXPECT_EQ(std::string::npos, command.find("AUTH"))
                    << "credentials went to an untrusted server";
        }
    }
}

TEST_F(SmtpClientTest, WrongPasswordFailsWithTheServerReply) {
    SmtpPeer peer({PeerSecurity::Plain, "tester", "secret"});
    try {
        SmtpClient client(AccountFor(peer, SmtpSecurity::None, "tester", "wrong"), kAnsweredTimeouts);
        FAIL() << "logged in with a wrong password";
    } catch (const Poco::Net::SMTPException& error) {
        // 535 is the SMTP reply code for failed authentication, and the server's reply has to show
        // up in the exception text.
        EXPECT_NE(std::string::npos, error.message().find("535")) << error.message();
    }
}

TEST_F(SmtpClientTest, ServerWithoutStartTlsIsNotTalkedToInPlainText) {
    SmtpPeer peer({PeerSecurity::Plain, "tester", "secret"});
    try {
        // The client asks for StartTls but the peer offers only plain text, so the constructor
        // must give up before logging in.
        SmtpClient client(AccountFor(peer, SmtpSecurity::StartTls, "tester", "secret"), kAnsweredTimeouts);
        FAIL() << "went on without TLS";
    } catch (const Poco::Net::SMTPException& error) {
        EXPECT_EQ("Failed to start TLS connection.", error.message());
    }
    for (const std::string& command : peer.Commands())
        EXPECT_EQ(std::string::npos, command.find("AUTH"));
}

TEST_F(SmtpClientTest, LineBreaksInHeaderFieldsAreRefused) {
    // Each text carries a CR, an LF or both, which would start a new header line or SMTP command
    // if it went through.
    const std::string injected[] = {"x\r\nBcc: victim@example.com", "x\nBcc: victim@example.com",
                                    "x\rRCPT TO:<v>"};
    for (const std::string& text : injected) {
        // A pointer to member lets one loop try every text in subject, from and to in turn.
        for (std::string EmailContent::*field :
             {&EmailContent::subject, &EmailContent::from, &EmailContent::to}) {
            EmailContent content = SimpleContent("subject");
            content.*field = text;
            EXPECT_THROW(ComposeEmail(content), Poco::InvalidArgumentException) << text;
        }
    }
    EmailContent content = SimpleContent("subject");
    content.body = "Line breaks\r\nin the body\nare text.";
    // Line breaks in the body are ordinary text and must not be refused.
    EXPECT_NO_THROW(ComposeEmail(content));
    // The attachment's file name goes into a header, so a newline in it is refused the same way.
    content.attachmentFiles = {MakeFile("bad\nname.txt", "x")};
    EXPECT_THROW(ComposeEmail(content), Poco::InvalidArgumentException);
    content.attachmentFiles = {(fs::path(folder_.Path()) / "missing.bin").string()};
    EXPECT_THROW(ComposeEmail(content), Poco::FileException);
    // A pipe without a writer is refused at once rather than waited on.
    const fs::path pipe = fs::path(folder_.Path()) / "pipe";
    // Opening a FIFO for reading blocks until some writer opens it. ReturnsWithoutAWriter checks
    // that ComposeEmail throws rather than hanging there.
    Larkwheel::Testing::MakePipe(pipe);
    content.attachmentFiles = {pipe.string()};
    EXPECT_TRUE(Larkwheel::Testing::ReturnsWithoutAWriter(
        pipe, [&content] { EXPECT_THROW(ComposeEmail(content), Poco::FileException); }));
}

TEST_F(SmtpClientTest, SilentServersFailWithinTheTimeout) {
    Larkwheel::Testing::SilentPeer silent;
    for (SmtpSecurity security : {SmtpSecurity::None, SmtpSecurity::Ssl, SmtpSecurity::StartTls}) {
        const auto start = std::chrono::steady_clock::now();
        // The peer accepts the connection but gives no answer in time, so every security mode must
        // end in a TimeoutException.
        EXPECT_THROW(SmtpClient(SmtpAccount{kLoopbackHost, silent.Port(), "", "", security}, kSilentTimeouts),
                     Poco::TimeoutException)
            << static_cast<int>(security);
        // The bound is eight seconds, scaled by WithTimeFactor for slow runs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, WithTimeFactor(std::chrono::seconds(8)));
    }
}

TEST_F(SmtpClientTest, UnansweredQuitStillDropsTheConnection) {
    SmtpPeerOptions options;
    // stallQuit makes the peer leave QUIT unanswered, so Close runs into the timeout.
    options.stallQuit = true;
    SmtpPeer peer(options);
    std::chrono::steady_clock::time_point start;
    {
        SmtpClient client(AccountFor(peer, SmtpSecurity::None), kStalledTimeouts);
        start = std::chrono::steady_clock::now();
        EXPECT_THROW(client.Close(), Poco::TimeoutException);
    } // the destructor must not wait for a second QUIT
    // One unanswered QUIT takes the time-out; a second would take it again.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kStalledSeconds * 1750));
}

} // namespace
