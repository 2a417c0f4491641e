/*
 * Tests the Ftp function family against loopback peers at 127.0.0.1. FtpPeer serves a real home
 * folder, and EndlessReplyPeer sends replies or listings that never end or break off. Each test
 * connects with CreateFtpClient to get a handle value, passes it first to later calls, and checks
 * the result text, the error text taken from calls_, and files on both sides. The network time-out
 * is read from the LARKWHEEL_NETWORK_TIMEOUT environment variable, which SetUp sets before any
 * connection. AddressSpaceLimit scopes bound memory around calls that must stop at a size limit
 * rather than run out of memory.
 */
#include "FunctionCalls.h"
#include "ShortTimeouts.h"
#include "helpers/ErrorText.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/BoundedRead.h"
#include "library/ftp/FtpFamily.h"
#include "peers/LoopbackPeers.h"
#include "support/AddressSpaceLimit.h"
#include "support/FileBytes.h"

#include <Poco/Environment.h>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::FunctionRegistry;
using Larkwheel::Value;
using Larkwheel::Testing::EndlessReplyOptions;
using Larkwheel::Testing::EndlessReplyPeer;
using Larkwheel::Testing::FtpPeer;
using Larkwheel::Testing::FtpPeerOptions;
using Larkwheel::Testing::TemporaryFolder;

// The families are installed before anything uses the registries, as the programs do.
const bool ftpFunctionsFamiliesInstalled = (Larkwheel::Library::Ftp::InstallFtpFamily(), true);

// The UTF-16 form of a local path, passed as a local path text argument.
std::u16string Wide(const fs::path& path) {
    return path.u16string();
}

// Unlike the folder tests' helper, this does not check the array's type; callers check it where it
// matters.
std::vector<std::u16string> Texts(const Value& array) {
    std::vector<std::u16string> texts;
    for (const Value* element : array.GetElements())
        texts.push_back(element->GetText());
    return texts;
}

class FtpFunctionsTest : public ::testing::Test {
protected:
    // SetUp runs before each test body, so every connection sees the short answered time-out
    // unless a test sets another value before connecting, as the stalled test does.
    void SetUp() override {
        Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kAnsweredSeconds));
    }

    // The peer accepts tester and secret; another password is refused, as
    // FailuresReportAndLeaveNothingBehind shows.
    std::unique_ptr<Value> Connect(const FtpPeer& peer) {
        auto client = calls_.Call(u"Ftp", u"CreateFtpClient",
                                  {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Text(u"tester").get(),
                                   Text(u"secret").get()});
        EXPECT_EQ(u"handle:Ftp:FtpClient", client->Type());
        return client;
    }

    FunctionCalls calls_;
    TemporaryFolder folder_;
    // Members are initialised in declaration order, so folder_ exists before local_ copies its
    // path.
    const fs::path local_{folder_.Path()};
};

// One handle serves every call, so the test also shows that the session keeps working across
// directory, upload, listing and download commands.
TEST_F(FtpFunctionsTest, WorksOnTheServerThroughOneHandle) {
    FtpPeer peer;
    const fs::path home = peer.Home();
    WriteBytes(local_ / "tree" / "a.txt", "alpha");
    // The length argument keeps the embedded zero byte, which constructing from a plain C string
    // would cut off; the later byte comparison shows the transfer leaves the data unchanged.
    WriteBytes(local_ / "tree" / "sub" / "b.bin", std::string("\0\r\n\xFF", 4));
    auto client = Connect(peer);

    // CreateDirectory makes the nested x/y in one call, checked in the peer's home folder.
    EXPECT_EQ(u"true",
              calls_.Call(u"Ftp", u"CreateDirectory", {client.get(), Text(u"x/y").get()})->GetText());
    EXPECT_TRUE(fs::is_directory(home / "x" / "y"));
    EXPECT_EQ(u"true", calls_
                           .Call(u"Ftp", u"Upload",
                                 {client.get(), Text(Wide(local_ / "tree")).get(), Text(u"x/y/tree").get()})
                           ->GetText());
    EXPECT_EQ(u"true", calls_
                           .Call(u"Ftp", u"Upload",
                                 {client.get(), Text(Wide(local_ / "tree" / "a.txt")).get(),
                                  Text(u"single.txt").get()})
                           ->GetText());
    // List returns bare names, not full paths, in name order.
    auto listing = calls_.Call(u"Ftp", u"List", {client.get(), Text(u"x/y/tree").get()});
    EXPECT_EQ(u"array:string", listing->Type());
    EXPECT_EQ((std::vector<std::u16string>{u"a.txt", u"sub"}), Texts(*listing));
    // Without a path, List lists the session's current folder, here the home folder.
    EXPECT_EQ((std::vector<std::u16string>{u"single.txt", u"x"}),
              Texts(*calls_.Call(u"Ftp", u"List", {client.get()})));
    EXPECT_EQ(u"true",
              calls_.Call(u"Ftp", u"IsDirectory", {client.get(), Text(u"x/y/tree/sub").get()})->GetText());
    EXPECT_EQ(u"false",
              calls_.Call(u"Ftp", u"IsDirectory", {client.get(), Text(u"single.txt").get()})->GetText());

    // Downloading a folder recreates its whole server path x/y/tree below the local target back.
    EXPECT_EQ(u"true", calls_
                           .Call(u"Ftp", u"Download",
                                 {client.get(), Text(u"x/y/tree").get(), Text(Wide(local_ / "back")).get()})
                           ->GetText());
    EXPECT_EQ(std::string("\0\r\n\xFF", 4),
              ReadBytes(local_ / "back" / "x" / "y" / "tree" / "sub" / "b.bin"));
    EXPECT_EQ(u"true",
              calls_
                  .Call(u"Ftp", u"Download",
                        {client.get(), Text(u"single.txt").get(), Text(Wide(local_ / "one.txt")).get()})
                  ->GetText());
    EXPECT_EQ("alpha", ReadBytes(local_ / "one.txt"));
    EXPECT_EQ(u"", calls_.TakeError());

    // After DestroyFtpClient through the original value, the cloned value's handle is null as
    // well, so a call through the clone fails like a missing handle.
    std::unique_ptr<Value> copy(Value::Clone(client.get()));
    EXPECT_EQ(u"none", calls_.Call(u"Ftp", u"DestroyFtpClient", {client.get()})->Type());
    EXPECT_EQ(nullptr, copy->GetHandle());
    EXPECT_EQ(u"false",
              calls_
                  .Call(u"Ftp", u"Download",
                        {copy.get(), Text(u"single.txt").get(), Text(Wide(local_ / "two.txt")).get()})
                  ->GetText());
    EXPECT_EQ(u"Ftp.Download: missing input argument 'handle:Ftp:FtpClient'.", calls_.TakeError());
}

// Every case fails before any traffic: functions returning a handle or a listing give none, and
// transfers give false. A none value, a number where text is expected, or an empty text counts as
// a missing argument.
TEST_F(FtpFunctionsTest, ArgumentsAreCheckedBeforeAnyTraffic) {
    FtpPeer peer;
    auto client = Connect(peer);
    auto none = std::unique_ptr<Value>(Value::CreateNone());
    auto path = Text(u"p");
    auto empty = Text(u"");
    auto number = Number(5);
    const struct {
        const char16_t* function;
        std::vector<const Value*> arguments;
        const char16_t* error;
        const char16_t* result;
    } cases[] = {
        {u"CreateFtpClient", {}, u"Ftp.CreateFtpClient: missing input argument 'FtpHost'.", u"none"},
        {u"DestroyFtpClient",
         {none.get()},
         u"Ftp.DestroyFtpClient: missing input argument 'handle:Ftp:FtpClient'.",
         u"none"},
        {u"List", {none.get()}, u"Ftp.List: missing input argument 1.", u"none"},
        {u"IsDirectory", {path.get(), path.get()}, u"Ftp.IsDirectory: missing input argument 1.", u"none"},
        {u"IsDirectory", {client.get()}, u"Ftp.IsDirectory: missing input argument 2.", u"none"},
        {u"CreateDirectory",
         {none.get(), path.get()},
         u"Ftp.CreateDirectory: missing input argument 1.",
         u"none"},
        {u"CreateDirectory", {client.get()}, u"Ftp.CreateDirectory: missing input argument 2.", u"none"},
        {u"Download", {}, u"Ftp.Download: missing input argument 'handle:Ftp:FtpClient'.", u"false"},
        {u"Download",
         {client.get(), number.get(), path.get()},
         u"Ftp.Download: missing input argument 'ServerPath'.",
         u"false"},
        {u"Download",
         {client.get(), path.get(), empty.get()},
         u"Ftp.Download: missing input argument 'LocalPath'.",
         u"false"},
        {u"Upload",
         {client.get(), empty.get(), path.get()},
         u"Ftp.Upload: missing input argument 'LocalPath'.",
         u"false"},
        {u"Upload",
         {client.get(), path.get(), number.get()},
         u"Ftp.Upload: missing input argument 'ServerPath'.",
         u"false"},
    };
    for (const auto& c : cases) {
        // CallFunction is used directly because it may return null, which counts as "none" below;
        // the error text streamed after the check names the failing case.
        std::unique_ptr<Value> result = CallFunction(calls_.error, u"Ftp", c.function, c.arguments);
        EXPECT_EQ(std::u16string(c.error), calls_.TakeError());
        EXPECT_EQ(std::u16string(c.result), result ? result->GetText() : u"none") << c.error;
    }
}

TEST_F(FtpFunctionsTest, FailuresReportAndLeaveNothingBehind) {
    FtpPeerOptions options;
    // hostileListing makes the peer list "../x" inside tree; the download must refuse it and write
    // nothing outside the target.
    options.hostileListing = true;
    FtpPeer peer(options);
    WriteBytes(fs::path(peer.Home()) / "x", "outside");
    WriteBytes(fs::path(peer.Home()) / "tree" / "in.txt", "inside");
    WriteBytes(fs::path(peer.Home()) / "keep.txt", "server copy");
    auto client = Connect(peer);

    EXPECT_EQ(u"false", calls_
                            .Call(u"Ftp", u"Download",
                                  {client.get(), Text(u"tree").get(), Text(Wide(local_ / "target")).get()})
                            ->GetText());
    EXPECT_EQ(u"The server listed an entry outside the folder 'tree': ../x", calls_.TakeError());
    EXPECT_FALSE(fs::exists(local_ / "x"));

    // The local file does not exist, so Upload fails with the system's error text for code 2
    // before it sends anything, and the server's keep.txt keeps its old contents.
    EXPECT_EQ(u"false",
              calls_
                  .Call(u"Ftp", u"Upload",
                        {client.get(), Text(Wide(local_ / "missing.txt")).get(), Text(u"keep.txt").get()})
                  ->GetText());
    EXPECT_EQ(Larkwheel::Helper::GetErrorText(2), calls_.TakeError());
    EXPECT_EQ("server copy", ReadBytes(fs::path(peer.Home()) / "keep.txt"));

    // A wrong password makes CreateFtpClient fail with the server's 530 reply in the error text.
    calls_.Call(
        u"Ftp", u"CreateFtpClient",
        {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Text(u"tester").get(), Text(u"wrong").get()});
    EXPECT_EQ(u"Login denied: 530 Authentication failed.", calls_.TakeError());
}

TEST_F(FtpFunctionsTest, AStalledServerFailsTheCallAndClosesTheSession) {
    FtpPeerOptions options;
    options.stall = true;
    FtpPeer peer(options);
    // Set after SetUp and before Connect, so only this session uses the stalled time-out.
    Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kStalledSeconds));
    auto client = Connect(peer);

    // The timed-out List returns none and closes the session, so the following Download fails at
    // once with "Connection is closed." while DestroyFtpClient still succeeds without error.
    EXPECT_EQ(u"none", calls_.Call(u"Ftp", u"List", {client.get()})->Type());
    EXPECT_EQ(u"No answer from the server within the time-out", calls_.TakeError());
    EXPECT_EQ(
        u"false",
        calls_.Call(u"Ftp", u"Download", {client.get(), Text(u"f").get(), Text(Wide(local_ / "f")).get()})
            ->GetText());
    EXPECT_EQ(u"Connection is closed.", calls_.TakeError());
    calls_.Call(u"Ftp", u"DestroyFtpClient", {client.get()});
    EXPECT_EQ(u"", calls_.TakeError());
}

// A server whose reply on the control connection never ends, in the greeting, at the login and at
// the first command of every listing and transfer: the call fails at the reply limit, which the error
// names, long before memory runs out, and the session is closed: the next call says so at once.
TEST_F(FtpFunctionsTest, AnEndlessReplyStopsAtTheReplyLimitWellWithinMemory) {
    const std::u16string tooLong = u": the server's reply is longer than 1 MiB, the most a reply may take.";
    // The greeting, USER and PASS steps all happen inside CreateFtpClient, so each of them makes
    // the connect itself fail.
    for (const char* endlessAt : {"greeting", "USER", "PASS"}) {
        EndlessReplyOptions options;
        options.ftp = true;
        options.endlessAt = endlessAt;
        EndlessReplyPeer peer(options);
        {
            // The 1024 MiB address-space limit lasts only for this block; a 1 MiB reply limit
            // stops well before it.
            AddressSpaceLimit memory(1024 * Larkwheel::Library::kMebibyte);
            EXPECT_EQ(u"none", calls_
                                   .Call(u"Ftp", u"CreateFtpClient",
                                         {Text(u"127.0.0.1").get(), Number(peer.Port()).get(),
                                          Text(u"tester").get(), Text(u"secret").get()})
                                   ->Type());
        }
        EXPECT_EQ(u"Ftp.CreateFtpClient" + tooLong, calls_.TakeError()) << endlessAt;
    }

    EndlessReplyOptions options;
    options.ftp = true;
    options.endlessAt = "EPSV"; // asked first by every listing and transfer
    EndlessReplyPeer peer(options);
    WriteBytes(local_ / "a.txt", "alpha");
    const struct {
        const char16_t* function;
        std::vector<std::u16string> arguments;
    } cases[] = {
        {u"List", {}},
        {u"IsDirectory", {u"pub"}},
        {u"CreateDirectory", {u"made"}},
        {u"Download", {u"a.txt", Wide(local_ / "b.txt")}},
        {u"Upload", {Wide(local_ / "a.txt"), u"a.txt"}},
    };
    // A new client for each case, because the failed call closes its session.
    for (const auto& c : cases) {
        auto client = calls_.Call(u"Ftp", u"CreateFtpClient",
                                  {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Text(u"tester").get(),
                                   Text(u"secret").get()});
        ASSERT_EQ(u"", calls_.TakeError());
        // texts owns the argument values so the raw pointers in arguments stay valid through the
        // call.
        std::vector<std::unique_ptr<Value>> texts;
        std::vector<const Value*> arguments{client.get()};
        for (const std::u16string& argument : c.arguments) {
            texts.push_back(Text(argument));
            arguments.push_back(texts.back().get());
        }
        // The later calls run under the limit too: without the bound, they would go on reading the
        // endless reply.
        AddressSpaceLimit memory(1024 * Larkwheel::Library::kMebibyte);
        calls_.Call(u"Ftp", c.function, arguments);
        EXPECT_EQ(u"Ftp." + std::u16string(c.function) + tooLong, calls_.TakeError());
        // The session the failed call closed refuses the next List at once, and destroying it
        // afterwards leaves no error.
        calls_.Call(u"Ftp", u"List", {client.get()});
        EXPECT_EQ(u"Connection is closed.", calls_.TakeError());
        calls_.Call(u"Ftp", u"DestroyFtpClient", {client.get()});
        EXPECT_EQ(u"", calls_.TakeError());
    }
    // The failed Download does not leave a partial local file.
    EXPECT_FALSE(fs::exists(local_ / "b.txt"));
}

// A reply line that never ends is refused at the FTP library's line limit, in words that name the
// function; the session is closed, so the next call says so instead of reading on in the old reply.
TEST_F(FtpFunctionsTest, AReplyLineWithoutEndIsRefusedByNameAndClosesTheSession) {
    // The line limit, 4 KiB, is far smaller than the 1 MiB reply limit and is reached without a
    // memory limit.
    const std::u16string refused =
        u": a line of the server's reply is longer than 4 KiB, the most a reply line may take.";
    for (const char* endlessAt : {"greeting", "EPSV"}) {
        SCOPED_TRACE(endlessAt);
        EndlessReplyOptions options;
        options.ftp = true;
        options.endlessAt = endlessAt;
        options.lineWithoutEnd = true;
        EndlessReplyPeer peer(options);
        auto client = calls_.Call(u"Ftp", u"CreateFtpClient",
                                  {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Text(u"tester").get(),
                                   Text(u"secret").get()});
        // When the greeting never ends there is no session to test further, so only the connect
        // error is checked.
        if (std::string(endlessAt) == "greeting") {
            EXPECT_EQ(u"Ftp.CreateFtpClient" + refused, calls_.TakeError());
            continue;
        }
        // ASSERT stops the case here if the connect failed, since the later checks need a live
        // session.
        ASSERT_EQ(u"", calls_.TakeError());
        calls_.Call(u"Ftp", u"List", {client.get()});
        EXPECT_EQ(u"Ftp.List" + refused, calls_.TakeError());
        calls_.Call(u"Ftp", u"List", {client.get()});
        EXPECT_EQ(u"Connection is closed.", calls_.TakeError());
        calls_.Call(u"Ftp", u"DestroyFtpClient", {client.get()});
        EXPECT_EQ(u"", calls_.TakeError());
    }
}

// A server that closes the connection in the middle of a reply of many lines: POCO would append
// empty lines to the reply for ever; the call fails at once.
TEST_F(FtpFunctionsTest, AReplyCutInItsMiddleFailsTheCall) {
    EndlessReplyOptions options;
    options.ftp = true;
    options.cut = true;
    EndlessReplyPeer peer(options);
    {
        // A tighter 64 MiB limit, because the call must fail as soon as the reply is cut, not
        // after reading on.
        AddressSpaceLimit memory(64 * Larkwheel::Library::kMebibyte);
        calls_.Call(u"Ftp", u"CreateFtpClient",
                    {Text(u"127.0.0.1").get(), Number(peer.Port()).get(), Text(u"tester").get(),
                     Text(u"secret").get()});
    }
    // This error carries no function prefix, unlike the reply-limit errors.
    EXPECT_EQ(u"The server closed the connection in the middle of a reply", calls_.TakeError());
}

TEST_F(FtpFunctionsTest, RegistersItsSevenFunctions) {
    std::vector<std::u16string> names;
    // The namespace is found as "FTP" here and the function as "ftp", "download" below, so lookups
    // ignore letter case; GetName keeps the registered case, in the map's key order.
    for (const auto& [key, function] : FunctionRegistry::Instance().GetNamespaceFunctions(u"FTP"))
        names.push_back(function->GetName());
    EXPECT_EQ((std::vector<std::u16string>{u"CreateDirectory", u"CreateFtpClient", u"DestroyFtpClient",
                                           u"Download", u"IsDirectory", u"List", u"Upload"}),
              names);
    EXPECT_EQ(
        u"bool = Ftp.Download(FtpClient As handle:Ftp:FtpClient, ServerPath As string, LocalPath As string)",
        FunctionRegistry::Instance().Find(u"ftp", u"download")->DescribeSignature());
}

// A server whose listing never ends: every function that lists stops at the listing limit, which the
// error names, long before memory runs out, and the session stays usable.
TEST_F(FtpFunctionsTest, AnEndlessListingStopsAtItsLimitWellWithinMemory) {
    // endlessListing makes every listing endless; CreateDirectory also lists 'made' before
    // creating it, so it hits the same 16 MiB limit.
    FtpPeerOptions options;
    options.endlessListing = true;
    FtpPeer peer(options);
    auto client = Connect(peer);
    const struct {
        const char16_t* function;
        std::vector<const char16_t*> arguments;
        const char16_t* error;
    } cases[] = {
        {u"List",
         {},
         u"Ftp.List: the server's listing of the current folder is longer than 16 MiB, the most a "
         u"listing may take."},
        {u"List",
         {u"pub"},
         u"Ftp.List: the server's listing of 'pub' is longer than 16 MiB, the most a listing "
         u"may take."},
        {u"IsDirectory",
         {u"pub"},
         u"Ftp.IsDirectory: the server's listing of 'pub' is longer than 16 MiB, the "
         u"most a listing may take."},
        {u"CreateDirectory",
         {u"made"},
         u"Ftp.CreateDirectory: the server's listing of 'made' is longer than 16 MiB, the most a listing may "
         u"take."},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<Value>> texts;
        std::vector<const Value*> arguments{client.get()};
        for (const char16_t* argument : c.arguments) {
            texts.push_back(Text(argument));
            arguments.push_back(texts.back().get());
        }
        {
            // The block ends the memory limit before the error check and the next case.
            AddressSpaceLimit memory(1024 * Larkwheel::Library::kMebibyte);
            calls_.Call(u"Ftp", c.function, arguments);
        }
        EXPECT_EQ(c.error, calls_.TakeError()) << Larkwheel::Helper::WideToUtf8(c.function);
    }
    // After four failed listings the same handle still uploads, so a listing stopped at its limit
    // leaves the session open.
    WriteBytes(local_ / "a.txt", "alpha");
    EXPECT_EQ(u"true", calls_
                           .Call(u"Ftp", u"Upload",
                                 {client.get(), Text(Wide(local_ / "a.txt")).get(), Text(u"a.txt").get()})
                           ->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    EXPECT_TRUE(fs::exists(fs::path(peer.Home()) / "a.txt"));
}

} // namespace
