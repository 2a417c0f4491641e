/*
 * Runs Larkwheel scripts that use the Email family against a local SMTP peer, then checks both the
 * script's variables and what the peer received. Each test starts an SmtpPeer, builds the script
 * text with the peer's port spliced in, parses and runs it, and reads results through VariableText
 * and parser.error. The fixture trusts the test certificate authority and sets a short network
 * timeout before every test, so TLS handshakes verify and failed connections end quickly.
 */
#include "ScriptVariables.h"
#include "ShortTimeouts.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/email/EmailFamily.h"
#include "peers/LoopbackPeers.h"

#include <Poco/Environment.h>

#include <gtest/gtest.h>

namespace {

using Larkwheel::LarkwheelParser;
using Larkwheel::Testing::SmtpPeer;
using Larkwheel::Testing::SmtpSecurity;
using Larkwheel::Testing::SpooledMessage;

// The families are installed before the first parser builds its token prototypes.
const bool emailScriptFamiliesInstalled = (Larkwheel::Library::Email::InstallEmailFamily(), true);

// Turns a port number into its UTF-16 decimal text, ready to splice into a script literal, e.g.
// 2525 becomes u"2525".
std::u16string PortText(uint16_t port) {
    return Larkwheel::Helper::Utf8ToWide(std::to_string(port));
}

class EmailScriptTest : public ::testing::Test {
protected:
    // The CA trust comes first so that the STARTTLS handshake with the peer's certificate can
    // verify; the timeout goes through the environment variable the email code reads, as text
    // built from kAnsweredSeconds.
    void SetUp() override {
        Larkwheel::Testing::TrustTestCaInThisProcess();
        Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kAnsweredSeconds));
    }
};

TEST_F(EmailScriptTest, AScriptSendsAMessageOverStartTls) {
    // This peer requires STARTTLS and accepts only the login "tester"/"secret", so a successful
    // send proves both encryption and authentication happened.
    SmtpPeer peer({SmtpSecurity::StartTls, "tester", "secret"});
    LarkwheelParser parser;
    // The script sends once, destroys the client, then sends again with the same variable, so the
    // second SendEmail meets a handle that is no longer valid.
    parser.Parse(u"$client = Email.CreateSecureSmtpClient(\"127.0.0.1\", " + PortText(peer.Port()) +
                 u", SECURE_TLS, \"tester\", \"secret\")\n"
                 u"$message = Email.CreateEmailMessage()\n"
                 u"$message:Subject = \"Grüße aus dem Skript\"\n"
                 u"$message:MessageBody = \"Erste Zeile\"\n"
                 u"$message:FromEmailAddress = \"Skript <script@example.com>\"\n"
                 u"$message:ToEmailAddress = \"ops@example.com\"\n"
                 u"$sent = Email.SendEmail($message, $client)\n"
                 u"Email.DestroySmtpClient($client)\n"
                 u"$again = Email.SendEmail($message, $client)\n");
    // Dependencies are known right after Parse, before Run: the email library plus the OpenSSL
    // crypto and SSL libraries.
    EXPECT_EQ((std::set<std::u16string>{u"larkwheel-email.so", u"libcrypto.so.3", u"libssl.so.3"}),
              parser.GetDependencyDlls());
    parser.Run();

    // The error message checked below comes from the last failing call, the second SendEmail,
    // which reports the destroyed handle as a missing argument of type handle:Email:SmtpClient.
    EXPECT_EQ(u"bool true", VariableText(parser, u"$sent"));
    EXPECT_EQ(u"bool false", VariableText(parser, u"$again")) << "the destroyed handle must not be used";
    EXPECT_EQ(u"Email.SendEmail: missing input argument 'handle:Email:SmtpClient'.",
              parser.error.GetMessage());
    // Only one message may reach the peer, because the send after DestroySmtpClient must not get
    // through.
    const std::vector<SpooledMessage> received = peer.Messages(1);
    ASSERT_EQ(1u, received.size());
    EXPECT_TRUE(received[0].overTls);
    EXPECT_EQ("tester", received[0].authenticatedUser);
    EXPECT_EQ("Grüße aus dem Skript", received[0].subject);
    EXPECT_EQ("Skript <script@example.com>", received[0].from);
}

// A wrong password makes CreateSmtpClient fail; the script must record the error yet keep running
// the next line.
TEST_F(EmailScriptTest, AFailedConnectionLeavesNoneAndTheScriptGoesOn) {
    SmtpPeer peer({SmtpSecurity::Plain, "tester", "secret"});
    LarkwheelParser parser;
    parser.Parse(u"$client = Email.CreateSmtpClient(\"127.0.0.1\", " + PortText(peer.Port()) +
                 u", \"tester\", \"wrong\")\n"
                 u"$after = 1\n");
    parser.Run();

    // A failed create leaves the variable of type none with empty text, not a half-made handle.
    EXPECT_EQ(u"none ", VariableText(parser, u"$client"));
    EXPECT_EQ(u"numeric 1", VariableText(parser, u"$after"));
    EXPECT_TRUE(parser.error.error);
    // rfind with start 0 returns 0 only when the message begins with the prefix; 535 is the SMTP
    // reply for rejected authentication, and the rest of the server's text may vary.
    EXPECT_EQ(0u, parser.error.GetMessage().rfind(u"Login using LOGIN password failed: 535", 0))
        << Larkwheel::Helper::WideToUtf8(parser.error.GetMessage());
}

// A loop mailing a list must not lose the messages after a refused address: the refusal ends the
// server's transaction, and the next message goes out on the same session.
TEST_F(EmailScriptTest, ARefusedRecipientLosesOnlyItsOwnMessage) {
    // A peer with default settings, without credentials in the script; it refuses the address at
    // refused.invalid, as the expectations below show.
    SmtpPeer peer;
    LarkwheelParser parser;
    parser.Parse(u"$client = Email.CreateSmtpClient(\"127.0.0.1\", " + PortText(peer.Port()) +
                 u")\n"
                 u"$message = Email.CreateEmailMessage()\n"
                 u"$message:Subject = \"Report\"\n"
                 u"$message:MessageBody = \"Body\"\n"
                 u"$message:FromEmailAddress = \"robot@example.com\"\n"
                 u"$message:ToEmailAddress = \"first@example.com\"\n"
                 u"$first = Email.SendEmail($message, $client)\n"
                 u"$message:ToEmailAddress = \"nobody@refused.invalid\"\n"
                 u"$refused = Email.SendEmail($message, $client)\n"
                 u"$message:ToEmailAddress = \"third@example.com\"\n"
                 u"$third = Email.SendEmail($message, $client)\n"
                 u"Email.DestroySmtpClient($client)\n");
    parser.Run();

    EXPECT_EQ(u"bool true", VariableText(parser, u"$first"));
    EXPECT_EQ(u"bool false", VariableText(parser, u"$refused"));
    // The full error message is printed on failure, since a broken session after the refusal would
    // show up here.
    EXPECT_EQ(u"bool true", VariableText(parser, u"$third"))
        << Larkwheel::Helper::WideToUtf8(parser.error.GetMessage());
    // Exactly two messages arrive, in sending order, each with only its own recipient.
    const std::vector<SpooledMessage> received = peer.Messages(2);
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ(std::vector<std::string>{"first@example.com"}, received[0].recipients);
    EXPECT_EQ(std::vector<std::string>{"third@example.com"}, received[1].recipients);
}

} // namespace
