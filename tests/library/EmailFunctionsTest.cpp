/*
 * Exercises the Email family against loopback SMTP peers. It covers creating plain and secure
 * clients, sending messages and releasing handles. It also covers the errors from argument checks,
 * refused logins, rejected certificates, silent or stalled servers, and oversized or cut replies.
 * Every test goes through one FunctionCalls object and reads its TakeError after the calls it
 * checks. SetUp trusts the test CA and sets the network time-out through an environment variable,
 * which some tests change before the calls that need it. The family is installed from a
 * namespace-scope initializer before any test reads the registries.
 */
#include "FunctionCalls.h"
#include "ShortTimeouts.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/PropertyRegistry.h"
#include "library/common/BoundedRead.h"
#include "library/email/EmailFamily.h"
#include "peers/LoopbackPeers.h"
#include "support/AddressSpaceLimit.h"
#include "support/TimeFactor.h"

#include <Poco/Environment.h>

#include <chrono>
#include <gtest/gtest.h>

namespace {

using Larkwheel::FunctionRegistry;
using Larkwheel::PropertyRegistry;
using Larkwheel::Value;
using Larkwheel::Testing::EndlessReplyOptions;
using Larkwheel::Testing::EndlessReplyPeer;
using Larkwheel::Testing::SmtpPeer;
using Larkwheel::Testing::SmtpPeerOptions;
using Larkwheel::Testing::SmtpSecurity;
using Larkwheel::Testing::SpooledMessage;

// The families are installed before anything uses the registries, as the programs do.
const bool emailFunctionsFamiliesInstalled = (Larkwheel::Library::Email::InstallEmailFamily(), true);

// These are the values of the SecureConnectionType argument. The cases below pair 1 with Smtps
// peers and 2 with StartTls peers.
constexpr int64_t kSecureSsl = 1;
constexpr int64_t kSecureTls = 2;

class EmailFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This runs before every test, before any secure client connects.
        Larkwheel::Testing::TrustTestCaInThisProcess();
        // The answered time-out applies unless a test sets the silent or stalled one itself.
        Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kAnsweredSeconds));
    }

    std::unique_ptr<Value> Message(const std::u16string& subject) {
        // The subject is set only when it is non-empty, so Message(u"") yields a message with no
        // Subject property, which SendEmail refuses just like a bare object.
        auto message = calls_.Call(u"Email", u"CreateEmailMessage", {});
        if (!subject.empty())
            Value::SetProperty(Value::CreateString(subject), message.get(), u"Subject");
        // Non-ASCII text in the body and the sender checks how UTF-16 values arrive at the peer.
        Value::SetProperty(Value::CreateString(u"Körper\nzweite Zeile"), message.get(), u"MessageBody");
        Value::SetProperty(Value::CreateString(u"Zoë <zoe@example.com>"), message.get(), u"FromEmailAddress");
        Value::SetProperty(Value::CreateString(u"max@example.com"), message.get(), u"ToEmailAddress");
        return message;
    }

    FunctionCalls calls_;
};

TEST_F(EmailFunctionsTest, SendsOverASecureHandleAndReleasesItForEveryCopy) {
    // The peer wants STARTTLS and the login tester/secret, which match the arguments passed below.
    SmtpPeer peer({SmtpSecurity::StartTls, "tester", "secret"});
    auto client = calls_.Call(u"Email", u"CreateSecureSmtpClient",
                              {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Number(kSecureTls).get(),
                               Text(u"tester").get(), Text(u"secret").get()});
    ASSERT_EQ(u"", calls_.TakeError());
    EXPECT_EQ(u"handle:Email:SmtpClient", client->Type());
    // The clone serves the same session: both sends below succeed. After DestroySmtpClient on the
    // original, the copy's handle reads null.
    std::unique_ptr<Value> copy(Value::Clone(client.get()));
    auto message = Message(u"Grüße");
    Value::SetProperty(Value::CreateBool(true), message.get(), u"HtmlContent");

    EXPECT_EQ(u"true", calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()})->GetText());
    EXPECT_EQ(u"true", calls_.Call(u"Email", u"SendEmail", {message.get(), copy.get()})->GetText());
    EXPECT_EQ(u"none", calls_.Call(u"Email", u"DestroySmtpClient", {client.get()})->Type());
    EXPECT_EQ(u"", calls_.TakeError());

    // The first spooled message must have come over TLS, with its UTF-8 subject and with
    // HtmlContent turned into an HTML body type.
    const std::vector<SpooledMessage> received = peer.Messages(2);
    ASSERT_EQ(2u, received.size());
    EXPECT_TRUE(received[0].overTls);
    EXPECT_EQ("Grüße", received[0].subject);
    EXPECT_EQ("Zoë <zoe@example.com>", received[0].from);
    EXPECT_EQ("text/html; charset=utf-8", received[0].bodyType);
    EXPECT_EQ(std::vector<std::string>{"max@example.com"}, received[1].recipients);

    EXPECT_EQ(nullptr, copy->GetHandle()) << "a copy must not reach the released session";
    // A send through the released copy fails as though no client had been given.
    EXPECT_EQ(u"false", calls_.Call(u"Email", u"SendEmail", {message.get(), copy.get()})->GetText());
    EXPECT_EQ(u"Email.SendEmail: missing input argument 'handle:Email:SmtpClient'.", calls_.TakeError());
    // Destroying the already released copy reports the same missing handle.
    calls_.Call(u"Email", u"DestroySmtpClient", {copy.get()});
    EXPECT_EQ(u"Email.DestroySmtpClient: missing input argument 'handle:Email:SmtpClient'.",
              calls_.TakeError());
}

TEST_F(EmailFunctionsTest, ArgumentsAreCheckedBeforeAnyTraffic) {
    auto none = std::unique_ptr<Value>(Value::CreateNone());
    auto message = Message(u"s");
    auto host = Text(u"h");
    auto port = Number(465);
    auto portAsText = Text(u"465");
    auto ssl = Number(kSecureSsl);
    auto three = Number(3);
    auto zero = Number(0);
    // Each case expects exactly the given error text. A port given as text counts as missing, so
    // Port must be numeric. The values 3 and 0 are outside the two connection types.
    const struct {
        const char16_t* function;
        std::vector<const Value*> arguments;
        const char16_t* error;
    } cases[] = {
        {u"CreateSmtpClient", {}, u"Email.CreateSmtpClient: missing input argument 'MailHost'."},
        {u"CreateSecureSmtpClient", {}, u"Email.CreateSecureSmtpClient: missing input argument 'MailHost'."},
        {u"CreateSecureSmtpClient",
         {host.get(), portAsText.get(), ssl.get()},
         u"Email.CreateSecureSmtpClient: missing input argument 'Port'."},
        {u"CreateSecureSmtpClient",
         {host.get(), port.get()},
         u"Email.CreateSecureSmtpClient: missing input argument 'SecureConnectionType'."},
        {u"CreateSecureSmtpClient",
         {host.get(), port.get(), three.get()},
         u"Email.CreateSecureSmtpClient: invalid argument 'SecureConnectionType'."},
        {u"CreateSecureSmtpClient",
         {host.get(), port.get(), zero.get()},
         u"Email.CreateSecureSmtpClient: invalid argument 'SecureConnectionType'."},
        {u"DestroySmtpClient",
         {none.get()},
         u"Email.DestroySmtpClient: missing input argument 'handle:Email:SmtpClient'."},
        {u"SendEmail", {}, u"Email.SendEmail: missing input argument 'EmailMessage'."},
        {u"SendEmail",
         {message.get(), none.get()},
         u"Email.SendEmail: missing input argument 'handle:Email:SmtpClient'."},
    };
    for (const auto& c : cases) {
        // The results are ignored here, and only the error text is compared.
        calls_.Call(u"Email", c.function, c.arguments);
        EXPECT_EQ(std::u16string(c.error), calls_.TakeError());
    }
}

TEST_F(EmailFunctionsTest, SendingWithoutSubjectFailsAndSendsNothing) {
    SmtpPeer peer;
    auto client =
        calls_.Call(u"Email", u"CreateSmtpClient", {Text(u"127.0.0.1").get(), Number(peer.Port()).get()});
    auto empty = calls_.Call(u"Email", u"CreateEmailMessage", {});
    EXPECT_EQ(u"object:Email:EmailMessage", empty->Type());
    auto withEmptySubject = Message(u"");
    // A bare object and a message whose Subject was never set fail with the same text.
    for (const Value* message : {empty.get(), withEmptySubject.get()}) {
        EXPECT_EQ(u"false", calls_.Call(u"Email", u"SendEmail", {message, client.get()})->GetText());
        EXPECT_EQ(u"SendEmail failed, EmailMessage is missing the 'Subject' property.", calls_.TakeError());
    }
    // A CR LF in the subject is refused before sending, so no extra header line reaches the peer.
    auto injected = Message(u"Hi\r\nBcc: victim@example.com");
    EXPECT_EQ(u"false", calls_.Call(u"Email", u"SendEmail", {injected.get(), client.get()})->GetText());
    EXPECT_EQ(u"The subject must not contain a line break", calls_.TakeError());
    calls_.Call(u"Email", u"DestroySmtpClient", {client.get()});
    // The empty list from the peer shows that none of the three sends got through.
    EXPECT_TRUE(peer.Messages(0).empty());
}

TEST_F(EmailFunctionsTest, ConnectionFailuresReachTheErrorObject) {
    SmtpPeer plain({SmtpSecurity::Plain, "tester", "secret"});
    // With a wrong password the function returns none, and the error text carries the server's
    // SMTP 535 reply code.
    auto result = calls_.Call(
        u"Email", u"CreateSmtpClient",
        {Text(u"127.0.0.1").get(), Number(plain.Port()).get(), Text(u"tester").get(), Text(u"wrong").get()});
    EXPECT_EQ(u"none", result->Type());
    const std::u16string refused = calls_.TakeError();
    EXPECT_NE(std::u16string::npos, refused.find(u"535")) << std::string(refused.begin(), refused.end());

    // This Smtps peer presents a self-signed certificate instead of one from the test CA, so the
    // handshake is refused with the certificate's reason.
    SmtpPeer selfSigned(
        {SmtpSecurity::Smtps, "", "", &Larkwheel::Testing::TestCertificates::Get().selfSigned});
    calls_.Call(u"Email", u"CreateSecureSmtpClient",
                {Text(u"127.0.0.1").get(), Number(selfSigned.Port()).get(), Number(kSecureSsl).get()});
    EXPECT_EQ(u"The certificate of 127.0.0.1 was refused: self-signed certificate", calls_.TakeError());

    Larkwheel::Testing::SilentPeer silent;
    // The peer never answers, and with the silent time-out the call must fail within eight seconds
    // scaled by the time factor.
    Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kSilentSeconds));
    const auto start = std::chrono::steady_clock::now();
    calls_.Call(u"Email", u"CreateSmtpClient", {Text(u"127.0.0.1").get(), Number(silent.Port()).get()});
    EXPECT_EQ(u"No answer from the server within the time-out", calls_.TakeError());
    EXPECT_LT(std::chrono::steady_clock::now() - start, WithTimeFactor(std::chrono::seconds(8)));
}

TEST_F(EmailFunctionsTest, DestroyReleasesTheHandleEvenWhenQuitGoesUnanswered) {
    SmtpPeerOptions options;
    options.stallQuit = true;
    SmtpPeer peer(options);
    // The stalled time-out bounds the wait for the QUIT reply that never comes.
    Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kStalledSeconds));
    auto client =
        calls_.Call(u"Email", u"CreateSmtpClient", {Text(u"127.0.0.1").get(), Number(peer.Port()).get()});
    ASSERT_NE(nullptr, client->GetHandle());

    // The handle is released even though QUIT times out and the error is reported.
    calls_.Call(u"Email", u"DestroySmtpClient", {client.get()});
    EXPECT_EQ(u"No answer from the server within the time-out", calls_.TakeError());
    EXPECT_EQ(nullptr, client->GetHandle());
}

// A server whose reply never ends, at each point where a call reads a reply, plain and over TLS: the
// call fails at the reply limit, which the error names, long before memory runs out (1 GiB more than
// the test holds: "not enough memory to complete the call." once came back). The connection is
// closed then: a later send fails at once, and releasing the handle says nothing more.
TEST_F(EmailFunctionsTest, AnEndlessReplyStopsAtTheReplyLimitWellWithinMemory) {
    const std::u16string tooLong = u": the server's reply is longer than 1 MiB, the most a reply may take.";
    const struct {
        const char* endlessAt;
        SmtpSecurity security;
        const char16_t* failing; // the call that meets the endless reply
    } cases[] = {
        {"greeting", SmtpSecurity::Plain, u"CreateSmtpClient"},
        {"EHLO", SmtpSecurity::Plain, u"CreateSmtpClient"},
        {"greeting", SmtpSecurity::Smtps, u"CreateSecureSmtpClient"},
        {"MAIL", SmtpSecurity::Plain, u"SendEmail"},
        {"MAIL", SmtpSecurity::StartTls, u"SendEmail"}, // within TLS, after STARTTLS
        {"DATA", SmtpSecurity::Smtps, u"SendEmail"},
        {"QUIT", SmtpSecurity::Plain, u"DestroySmtpClient"},
    };
    auto message = Message(u"s");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endlessAt) + " " + std::to_string(static_cast<int>(c.security)));
        EndlessReplyOptions options;
        options.endlessAt = c.endlessAt;
        options.security = c.security;
        EndlessReplyPeer peer(options);
        // Plain peers get the plain client with host and port only. Secure peers get the secure
        // client with the type that matches them.
        const std::u16string create =
            c.security == SmtpSecurity::Plain ? u"CreateSmtpClient" : u"CreateSecureSmtpClient";
        std::vector<std::unique_ptr<Value>> arguments;
        arguments.push_back(Text(u"127.0.0.1"));
        arguments.push_back(Number(peer.Port()));
        if (c.security != SmtpSecurity::Plain)
            arguments.push_back(Number(c.security == SmtpSecurity::Smtps ? kSecureSsl : kSecureTls));
        std::vector<const Value*> given;
        for (const auto& argument : arguments)
            given.push_back(argument.get());
        // Every call of the case runs under the limit: without the bound, a later call on the
        // session would go on reading the endless reply.
        AddressSpaceLimit memory(1024 * Larkwheel::Library::kMebibyte);
        std::unique_ptr<Value> client = calls_.Call(u"Email", create, given);
        // When the endless reply comes after connecting, creation must succeed without error
        // before the failing call is made. SendEmail returns false, while the other calls only set
        // the error.
        if (c.failing != create) {
            ASSERT_EQ(u"", calls_.TakeError());
            if (std::u16string(c.failing) == u"SendEmail") {
                EXPECT_EQ(u"false",
                          calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()})->GetText());
            } else {
                calls_.Call(u"Email", c.failing, {client.get()});
            }
        }
        // Whichever call met the endless reply, the error is its qualified name followed by the
        // reply-limit text.
        EXPECT_EQ(u"Email." + std::u16string(c.failing) + tooLong, calls_.TakeError());
        // A failed send leaves the session closed. A second send reports that at once, and
        // destroying the client adds no error.
        if (std::u16string(c.failing) == u"SendEmail") {
            EXPECT_EQ(u"false",
                      calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()})->GetText());
            EXPECT_EQ(u"Connection is closed.", calls_.TakeError());
            calls_.Call(u"Email", u"DestroySmtpClient", {client.get()});
            EXPECT_EQ(u"", calls_.TakeError());
        }
        // In every case, a failed creation included, the handle ends up null.
        EXPECT_EQ(nullptr, client->GetHandle());
    }
}

// A reply line that never ends is refused at the SMTP library's line limit, in words that name the
// function; a session whose reply was refused is closed, so the next send says so instead of
// reading on in the old reply.
TEST_F(EmailFunctionsTest, AReplyLineWithoutEndIsRefusedByNameAndClosesTheSession) {
    const std::u16string refused =
        u": a line of the server's reply is longer than 4 KiB, the most a reply line may take.";
    auto message = Message(u"s");
    for (const char* endlessAt : {"greeting", "MAIL"}) {
        SCOPED_TRACE(endlessAt);
        EndlessReplyOptions options;
        options.endlessAt = endlessAt;
        options.lineWithoutEnd = true;
        EndlessReplyPeer peer(options);
        auto client =
            calls_.Call(u"Email", u"CreateSmtpClient", {Text(u"127.0.0.1").get(), Number(peer.Port()).get()});
        // An endless greeting line fails creation, so there is no session to send through.
        if (std::string(endlessAt) == "greeting") {
            EXPECT_EQ(u"Email.CreateSmtpClient" + refused, calls_.TakeError());
            continue;
        }
        ASSERT_EQ(u"", calls_.TakeError());
        EXPECT_EQ(u"false", calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()})->GetText());
        EXPECT_EQ(u"Email.SendEmail" + refused, calls_.TakeError());
        // The second send must not go on reading the refused reply, so it reports the closed
        // connection instead.
        EXPECT_EQ(u"false", calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()})->GetText());
        EXPECT_EQ(u"Connection is closed.", calls_.TakeError());
        calls_.Call(u"Email", u"DestroySmtpClient", {client.get()});
        EXPECT_EQ(u"", calls_.TakeError());
    }
}

// A server that closes the connection in the middle of a reply of many lines: POCO would append
// empty lines to the reply for ever; the call fails at once.
TEST_F(EmailFunctionsTest, AReplyCutInItsMiddleFailsTheCall) {
    for (const char* endlessAt : {"greeting", "EHLO"}) {
        EndlessReplyOptions options;
        options.endlessAt = endlessAt;
        options.cut = true;
        EndlessReplyPeer peer(options);
        {
            // The 64 MiB bound covers only the creation call, and the block ends before the error
            // is read.
            AddressSpaceLimit memory(64 * Larkwheel::Library::kMebibyte);
            calls_.Call(u"Email", u"CreateSmtpClient", {Text(u"127.0.0.1").get(), Number(peer.Port()).get()});
        }
        EXPECT_EQ(u"The server closed the connection in the middle of a reply", calls_.TakeError())
            << endlessAt;
    }
}

TEST_F(EmailFunctionsTest, RegistersItsFunctionsAndTheMessageProperties) {
    // The namespace is looked up as "email" here, while Find below uses "Email" and "EMAIL", so
    // the test expects the registries to match names whatever their case.
    const auto functions = FunctionRegistry::Instance().GetNamespaceFunctions(u"email");
    std::vector<std::u16string> names;
    for (const auto& [key, function] : functions)
        names.push_back(function->GetName());
    // The names are expected in alphabetical order.
    EXPECT_EQ((std::vector<std::u16string>{u"CreateEmailMessage", u"CreateSecureSmtpClient",
                                           u"CreateSmtpClient", u"DestroySmtpClient", u"SendEmail"}),
              names);
    // The family's module goes beside a made program; the secure client names the TLS libraries too.
    EXPECT_EQ((std::vector<std::u16string>{u"larkwheel-email.so", u"libcrypto.so.3", u"libssl.so.3"}),
              FunctionRegistry::Instance().Find(u"Email", u"CreateSecureSmtpClient")->GetDependencyDlls());
    EXPECT_EQ(std::vector<std::u16string>{u"larkwheel-email.so"},
              FunctionRegistry::Instance().Find(u"Email", u"SendEmail")->GetDependencyDlls());
    EXPECT_EQ(u"handle:Email:SmtpClient = Email.CreateSmtpClient(MailHost As string, [Port] As numeric, "
              u"[UserName] As string, [Password] As string)",
              FunctionRegistry::Instance().Find(u"Email", u"CreateSmtpClient")->DescribeSignature());

    EXPECT_EQ(std::vector<std::u16string>{u"emailmessage"},
              PropertyRegistry::Instance().ListClasses(u"Email"));
    const struct {
        const char16_t* name;
        const char16_t* type;
    } properties[] = {{u"subject", u"string"},
                      {u"messagebody", u"string"},
                      {u"htmlcontent", u"bool"},
                      {u"fromemailaddress", u"string"},
                      {u"toemailaddress", u"string"}};
    // Exactly five properties are expected, and each is then found by name with its type.
    EXPECT_EQ(5u, PropertyRegistry::Instance().GetClassProperties(u"email", u"emailmessage").size());
    for (const auto& p : properties) {
        const Larkwheel::PropertyTemplate* found =
            PropertyRegistry::Instance().Find(u"EMAIL", u"emailmessage", p.name);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(p.type, found->GetType());
    }
}

} // namespace
