#include "FunctionCalls.h"
#include "ShortTimeouts.h"
#include "helpers/TextConversion.h"
#include "library/email/EmailFamily.h"
#include "library/ftp/FtpFamily.h"
#include "library/web/WebFamily.h"
#include "peers/LoopbackPeers.h"
#include "support/FileBytes.h"
#include "support/TimeFactor.h"

#include <Poco/Environment.h>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Larkwheel::Value;
using Larkwheel::Helper::WideToUtf8;
using Larkwheel::Testing::SlowPeer;
using Larkwheel::Testing::SlowPeerOptions;
using Larkwheel::Testing::TemporaryFolder;

// The comma expression runs the three installs during this file's static initialisation and then
// yields true.
const bool slowServersFamiliesInstalled =
    (Larkwheel::Library::Email::InstallEmailFamily(), Larkwheel::Library::Ftp::InstallFtpFamily(),
     Larkwheel::Library::Web::InstallWebFamily(), true);

// Picks the singular for exactly 1: Seconds(1) gives "1 second." and Seconds(2) gives "2
// seconds.".
std::u16string Seconds(int seconds) {
    return Larkwheel::Helper::Utf8ToWide(std::to_string(seconds)) +
           (seconds == 1 ? u" second." : u" seconds.");
}

// What a call says of a server whose reply comes one byte a second, and of one whose transfer does.
std::u16string Late(const std::u16string& function) {
    return function + u": the server 127.0.0.1 did not send its whole reply within " +
           Seconds(kStalledSeconds);
}

std::u16string Slow(const std::u16string& function) {
    return function + u": the transfer with the server 127.0.0.1 stayed below 1 KiB/s for " +
           Seconds(kStalledSeconds);
}

class SlowServersTest : public ::testing::Test {
protected:
    // One stalled step waits out the short time-out once. big.bin holds 4 << 20 = 4194304 bytes,
    // which cannot finish uploading at one byte a second.
    void SetUp() override {
        Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kStalledSeconds));
        WriteBytes(std::filesystem::path(folder_.Path()) / "big.bin", std::string(4 << 20, 'z'));
    }

    std::unique_ptr<Value> FtpClient(const SlowPeer& peer) {
        // The Text and Number temporaries live until the full expression ends, so the raw pointers
        // stay valid for the whole call.
        return calls_.Call(u"Ftp", u"CreateFtpClient",
                           {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Text(u"tester").get(),
                            Text(u"secret").get()});
    }

    std::unique_ptr<Value> SmtpClient(const SlowPeer& peer) {
        return calls_.Call(u"Email", u"CreateSmtpClient",
                           {Text(u"127.0.0.1").get(), Number(peer.Port()).get()});
    }

    // Web.GetPage of the peer's front page.
    std::unique_ptr<Value> Page(const std::u16string& scheme, const SlowPeer& peer) {
        return calls_.Call(u"Web", u"GetPage",
                           {Text(scheme + u"://127.0.0.1:" +
                                 Larkwheel::Helper::Utf8ToWide(std::to_string(peer.Port())) + u"/")
                                .get()});
    }

    // A session over TLS, from the first byte (1) or after STARTTLS (2).
    std::unique_ptr<Value> SecureSmtpClient(const SlowPeer& peer, int security) {
        return calls_.Call(u"Email", u"CreateSecureSmtpClient",
                           {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Number(security).get()});
    }

    std::unique_ptr<Value> Message(const std::u16string& body) {
        // The body is a parameter so the "message" case can send 4 MiB and stall mid-transfer,
        // while the other cases send "short".
        auto message = calls_.Call(u"Email", u"CreateEmailMessage", {});
        Value::SetProperty(Value::CreateString(u"Slow"), message.get(), u"Subject");
        Value::SetProperty(Value::CreateString(body), message.get(), u"MessageBody");
        Value::SetProperty(Value::CreateString(u"zoe@example.com"), message.get(), u"FromEmailAddress");
        Value::SetProperty(Value::CreateString(u"max@example.com"), message.get(), u"ToEmailAddress");
        return message;
    }

    FunctionCalls calls_;
    TemporaryFolder folder_;
    // Reset before every case and called only if a case sets it.
    std::function<void()> next_; // a second call on the handle a case left behind
};

// A server that sends one byte a second meets every time-out of a single read, and one that reads
// one byte a second every time-out of a single write: each call that talks to a server still ends,
// soon after the reply time-out, names itself and the server, and leaves the handle's connection
// closed for the next call.
TEST_F(SlowServersTest, EveryCallEndsWhenTheServerSendsOrReadsOneByteASecond) {
    const std::u16string big = Larkwheel::Helper::Utf8ToWide(folder_ / "big.bin");
    using Call = std::function<void(const SlowPeer&)>;
    // Each case holds the peer options (protocol and the step where it slows, such as "tls" and
    // "handshake"), the expected error, the call itself, and the error expected from a repeat
    // call.
    const struct {
        SlowPeerOptions peer;
        std::u16string error;
        Call call;
        std::u16string next; // the error of the next call on the same handle; none when empty
    } cases[] = {
        {{"tls", "handshake"},
         Late(u"Web.GetPage"),
         [&](const SlowPeer& peer) { EXPECT_EQ(u"none", Page(u"https", peer)->Type()); },
         u""},
        {{"tls", "handshake"},
         Late(u"Email.CreateSecureSmtpClient"),
         [&](const SlowPeer& peer) { EXPECT_EQ(u"none", SecureSmtpClient(peer, 1)->Type()); },
         u""},
        {{"smtp", "handshake"},
         Late(u"Email.CreateSecureSmtpClient"),
         [&](const SlowPeer& peer) { EXPECT_EQ(u"none", SecureSmtpClient(peer, 2)->Type()); },
         u""},
        {{"http", "header"},
         Late(u"Web.GetPage"),
         [&](const SlowPeer& peer) { EXPECT_EQ(u"none", Page(u"http", peer)->Type()); },
         u""},
        {{"http", "body"},
         Slow(u"Web.GetPage"),
         [&](const SlowPeer& peer) { EXPECT_EQ(u"none", Page(u"http", peer)->Type()); },
         u""},
        {{"ftp", "greeting"},
         Late(u"Ftp.CreateFtpClient"),
         [&](const SlowPeer& peer) { EXPECT_EQ(u"none", FtpClient(peer)->Type()); },
         u""},
        {{"ftp", "data"},
         Slow(u"Ftp.List"),
         [&](const SlowPeer& peer) {
             auto client = FtpClient(peer);
             EXPECT_EQ(u"none", calls_.Call(u"Ftp", u"List", {client.get()})->Type());
             // The unique_ptr is moved into a shared_ptr because std::function needs a copyable
             // lambda; this keeps the client handle alive after the case's own lambda returns.
             next_ = [this, client = std::shared_ptr<Value>(std::move(client))] {
                 calls_.Call(u"Ftp", u"List", {client.get()});
             };
         },
         u"Connection is closed."},
        {{"ftp", "data"},
         Slow(u"Ftp.Download"),
         [&](const SlowPeer& peer) {
             // A stalled download returns false rather than none.
             auto client = FtpClient(peer);
             // "name" is listed as a file of its own name: the download is of that file.
             EXPECT_EQ(u"false", calls_
                                     .Call(u"Ftp", u"Download",
                                           {client.get(), Text(u"name").get(),
                                            Text(Larkwheel::Helper::Utf8ToWide(folder_ / "name")).get()})
                                     ->GetText());
         },
         u""},
        {{"ftp", "PWD"},
         Late(u"Ftp.IsDirectory"),
         [&](const SlowPeer& peer) {
             auto client = FtpClient(peer);
             EXPECT_EQ(u"none",
                       calls_.Call(u"Ftp", u"IsDirectory", {client.get(), Text(u"d").get()})->Type());
         },
         u""},
        {{"ftp", "MKD"},
         Late(u"Ftp.CreateDirectory"),
         [&](const SlowPeer& peer) {
             auto client = FtpClient(peer);
             EXPECT_EQ(u"none",
                       calls_.Call(u"Ftp", u"CreateDirectory", {client.get(), Text(u"d").get()})->Type());
             next_ = [this, client = std::shared_ptr<Value>(std::move(client))] {
                 calls_.Call(u"Ftp", u"CreateDirectory", {client.get(), Text(u"e").get()});
             };
         },
         u"Connection is closed."},
        {{"ftp", "store"},
         Slow(u"Ftp.Upload"),
         [&](const SlowPeer& peer) {
             auto client = FtpClient(peer);
             EXPECT_EQ(
                 u"false",
                 calls_.Call(u"Ftp", u"Upload", {client.get(), Text(big).get(), Text(u"big.bin").get()})
                     ->GetText());
         },
         u""},
        {{"smtp", "greeting"},
         Late(u"Email.CreateSmtpClient"),
         [&](const SlowPeer& peer) { EXPECT_EQ(u"none", SmtpClient(peer)->Type()); },
         u""},
        {{"smtp", "MAIL"},
         Late(u"Email.SendEmail"),
         [&](const SlowPeer& peer) {
             auto client = SmtpClient(peer);
             auto message = Message(u"short");
             EXPECT_EQ(u"false",
                       calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()})->GetText());
             next_ = [this, client = std::shared_ptr<Value>(std::move(client)),
                      message = std::shared_ptr<Value>(std::move(message))] {
                 calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()});
             };
         },
         u"Connection is closed."},
        {{"smtp", "message"},
         Slow(u"Email.SendEmail"),
         [&](const SlowPeer& peer) {
             auto client = SmtpClient(peer);
             auto message = Message(std::u16string(4 << 20, u'b'));
             EXPECT_EQ(u"false",
                       calls_.Call(u"Email", u"SendEmail", {message.get(), client.get()})->GetText());
         },
         u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peer.protocol + " slow at " + c.peer.slowAt + ": " + WideToUtf8(c.error));
        // The peer lives for one iteration only, so next_ runs while it is still listening.
        SlowPeer peer(c.peer);
        next_ = nullptr;
        const auto start = std::chrono::steady_clock::now();
        c.call(peer);
        // The call's error must match the Late or Slow text exactly.
        EXPECT_EQ(c.error, calls_.TakeError());
        // The reply time-out, or one rate window after another, and the connection's set-up.
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::seconds(3 * kStalledSeconds) + WithTimeFactor(std::chrono::seconds(5)));
        // With kStalledSeconds of 2, the bound above is 6 seconds plus a scaled 5. This second
        // bound is a scaled 2 seconds, so the repeat call must fail on the closed connection
        // without waiting out a time-out again.
        if (next_) {
            const auto again = std::chrono::steady_clock::now();
            next_();
            EXPECT_EQ(c.next, calls_.TakeError());
            EXPECT_LT(std::chrono::steady_clock::now() - again, WithTimeFactor(std::chrono::seconds(2)));
        }
        // The result is discarded so that no error left by this case carries into the next one.
        calls_.TakeError();
    }
}

} // namespace
