/*
 * Runs the Ftp script family end to end. Each test starts a loopback FtpPeer, builds script text
 * from Connect and Quoted, and parses and runs it in a LarkwheelParser. It then checks the script
 * variables through VariableText, the parser's error object, and the files in the peer's home and
 * in the local TemporaryFolder. The family is installed once by a namespace-scope initialiser,
 * before any parser in the file is built, and SetUp sets the network time-out in the process
 * environment before every test.
 */
#include "ScriptVariables.h"
#include "ShortTimeouts.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/ftp/FtpFamily.h"
#include "peers/LoopbackPeers.h"
#include "support/FileBytes.h"
#include "support/PipeWithoutWriter.h"

#include <Poco/Environment.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::LarkwheelParser;
using Larkwheel::Value;
using Larkwheel::Testing::FtpPeer;
using Larkwheel::Testing::FtpPeerOptions;
using Larkwheel::Testing::TemporaryFolder;

// The families are installed before the first parser builds its token prototypes.
const bool ftpScriptFamiliesInstalled = (Larkwheel::Library::Ftp::InstallFtpFamily(), true);

// Converts a UTF-8 text, a local path or a relative name here, to UTF-16 and wraps it in double
// quotes, so it can be spliced into a script as a string literal.
std::u16string Quoted(const std::string& text) {
    return u"\"" + Larkwheel::Helper::Utf8ToWide(text) + u"\"";
}

// Builds one script line that assigns $ftp a client for the loopback peer's port with the fixed
// credentials; the trailing newline lets further statements be appended directly.
std::u16string Connect(const FtpPeer& peer) {
    return u"$ftp = Ftp.CreateFtpClient(\"127.0.0.1\", " +
           Larkwheel::Helper::Utf8ToWide(std::to_string(peer.Port())) + u", \"tester\", \"secret\")\n";
}

class FtpScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets the variable for the whole process, so the client the script creates picks up the
        // short answered time-out rather than a default one.
        Poco::Environment::set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutText(kAnsweredSeconds));
    }

    TemporaryFolder folder_;
    // Initialised from folder_, so folder_ must stay declared above it, because members are
    // initialised in declaration order.
    const fs::path local_{folder_.Path()};
};

TEST_F(FtpScriptTest, AScriptMirrorsAFolderUpAndDown) {
    FtpPeer peer;
    fs::create_directories(local_ / "tree" / "sub");
    // Binary mode keeps "\r\n" as two bytes, so the byte comparison after the download can demand
    // exactly "nested\r\n".
    std::ofstream(local_ / "tree" / "sub" / "ä.txt", std::ios::binary) << "nested\r\n";
    LarkwheelParser parser;
    parser.Parse(Connect(peer) +
                 u"$made = Ftp.CreateDirectory($ftp, \"in/deep\")\n"
                 u"$up = Ftp.Upload($ftp, " +
                 Quoted((local_ / "tree").string()) +
                 u", \"in/deep/tree\")\n"
                 u"$names = Ftp.List($ftp, \"in/deep/tree/sub\")\n"
                 u"$folder = Ftp.IsDirectory($ftp, \"in/deep/tree/sub\")\n"
                 u"$down = Ftp.Download($ftp, \"in\", " +
                 Quoted((local_ / "back").string()) +
                 u")\n"
                 u"Ftp.DestroyFtpClient($ftp)\n");
    parser.Run();

    EXPECT_FALSE(parser.error.error) << Larkwheel::Helper::WideToUtf8(parser.error.GetMessage());
    EXPECT_EQ(u"bool true", VariableText(parser, u"$made"));
    EXPECT_EQ(u"bool true", VariableText(parser, u"$up"));
    const Value* names = parser.variables.Get(u"$names", u"");
    ASSERT_NE(nullptr, names);
    ASSERT_EQ(1u, names->GetElements().size());
    // List answers bare names, not paths, so the single file in "sub" comes back as just its
    // non-ASCII name.
    EXPECT_EQ(u"ä.txt", names->GetElements()[0]->GetText());
    EXPECT_EQ(u"bool true", VariableText(parser, u"$folder"));
    EXPECT_EQ(u"bool true", VariableText(parser, u"$down"));
    // The download recreates the server path beneath the target, so "in" lands as
    // back/in/deep/tree/sub rather than directly in back.
    EXPECT_EQ("nested\r\n", ReadBytes(local_ / "back" / "in" / "deep" / "tree" / "sub" / "ä.txt"));
}

TEST_F(FtpScriptTest, AHostileServerFailsTheDownloadAndTheScriptGoesOn) {
    FtpPeerOptions options;
    options.hostileListing = true;
    FtpPeer peer(options);
    // The file the hostile "../x" entry points at really exists, so a client that followed the
    // entry would have something to copy.
    std::ofstream(fs::path(peer.Home()) / "x") << "outside";
    fs::create_directories(fs::path(peer.Home()) / "tree");
    LarkwheelParser parser;
    parser.Parse(Connect(peer) + u"$down = Ftp.Download($ftp, \"tree\", " +
                 Quoted((local_ / "target").string()) + u")\n$after = 1\n");
    parser.Run();

    EXPECT_EQ(u"bool false", VariableText(parser, u"$down"));
    // A failed call only sets the error object and a false result; the statement after it still
    // runs and assigns $after.
    EXPECT_EQ(u"numeric 1", VariableText(parser, u"$after"));
    EXPECT_EQ(u"The server listed an entry outside the folder 'tree': ../x", parser.error.GetMessage());
    EXPECT_FALSE(fs::exists(local_ / "x"));
}

// A pipe is never read: named by the script, or met in an uploaded folder (after the file before
// it), it is refused at once, and the server is not asked to store it.
TEST_F(FtpScriptTest, APipeWithoutAWriterIsRefusedAtOnce) {
    FtpPeer peer;
    fs::create_directories(local_ / "tree");
    std::ofstream(local_ / "tree" / "a.txt", std::ios::binary) << "a";
    Larkwheel::Testing::MakePipe(local_ / "tree" / "pipe");
    // Two rounds share one peer: first the pipe is named directly, then it is met while walking
    // the uploaded folder.
    for (const char* upload : {"tree/pipe", "tree"}) {
        SCOPED_TRACE(upload);
        LarkwheelParser parser;
        parser.Parse(Connect(peer) + u"$up = Ftp.Upload($ftp, " + Quoted((local_ / upload).string()) + u", " +
                     Quoted(upload) + u")\n");
        EXPECT_TRUE(Larkwheel::Testing::ReturnsWithoutAWriter(local_ / "tree" / "pipe", [&parser] {
            parser.Run();
        })) << "the upload waited for a writer";
        EXPECT_EQ(u"bool false", VariableText(parser, u"$up"));
        // The expected message includes its trailing CR LF exactly as the error object holds it.
        EXPECT_EQ(u"The request is not supported.\r\n", parser.error.GetMessage());
        EXPECT_FALSE(fs::exists(fs::path(peer.Home()) / "tree" / "pipe"));
    }
    // Checked after the loop because only the "tree" round uploads a.txt; it shows the file met
    // before the pipe was still stored.
    EXPECT_EQ("a", ReadBytes(fs::path(peer.Home()) / "tree" / "a.txt"));
}

} // namespace
