/*
 * Tests the FTP transfer functions directly against a loopback FtpPeer, below the script layer.
 * Each test writes files into the peer's home or the local TemporaryFolder, opens an FtpSession
 * through Connect, and compares bytes on both sides with ReadBytes and TreeContents. Peer options
 * make the server list a hostile entry, stall, skip EPSV or masquerade its PASV address. The tests
 * check that such failures surface as Poco or Larkwheel exceptions, and whether the session then
 * stays open. Time-outs come from the short sets in ShortTimeouts, with the stalled and silent
 * cases passing their own.
 */
#include "library/ftp/FtpTransfers.h"

#include "ShortTimeouts.h"
#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "peers/LoopbackPeers.h"
#include "support/FileBytes.h"
#include "support/TimeFactor.h"

#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace Larkwheel::Library::Ftp;
using Larkwheel::Library::Network::NetworkTimeouts;
using Larkwheel::Testing::FtpPeer;
using Larkwheel::Testing::FtpPeerOptions;
using Larkwheel::Testing::kLoopbackHost;
using Larkwheel::Testing::TemporaryFolder;

// mt19937 is fully specified by the standard, so the same count and seed always give the same
// bytes; tests regenerate the expected content instead of storing it. Only the low eight bits of
// each 32-bit draw are kept.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Every file below `root` by its path relative to root, with its bytes.
std::map<std::string, std::string> TreeContents(const fs::path& root) {
    // A sorted map keyed by relative path makes two trees compare equal regardless of iteration
    // order; folders map to "<folder>" so empty folders are compared too, e.g. "sub/empty folder"
    // on a POSIX system.
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).string();
        contents[relative] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return contents;
}

class FtpTransfersTest : public ::testing::Test {
protected:
    // Defaults to the answered time-outs; the stall test passes the stalled set instead.
    std::unique_ptr<FtpSession> Connect(const FtpPeer& peer,
                                        const NetworkTimeouts& timeouts = kAnsweredTimeouts) {
        return std::make_unique<FtpSession>(kLoopbackHost, peer.Port(), peer.User(), peer.Password(),
                                            timeouts);
    }

    TemporaryFolder folder_;
    // Depends on folder_ being declared first, as members are initialised in declaration order.
    const fs::path local_{folder_.Path()};
};

// The source mixes an empty file, bare CR and LF line ends, a file of 3 MiB plus 17 bytes (3145745
// bytes), a non-ASCII name, two nesting levels and an empty folder; all must survive both
// directions unchanged.
TEST_F(FtpTransfersTest, FolderTreeRoundTripsByteIdentical) {
    FtpPeer peer;
    const fs::path source = local_ / "source";
    WriteBytes(source / "empty.bin", "");
    WriteBytes(source / "lines.txt", "one\r\ntwo\nthree\rfour\r\n");
    WriteBytes(source / "large.bin", RandomBytes(3 * 1024 * 1024 + 17, 1));
    WriteBytes(source / "Grüße €.txt", "non-ASCII name");
    WriteBytes(source / "sub" / "deeper" / "leaf.bin", RandomBytes(1000, 2));
    fs::create_directories(source / "sub" / "empty folder");
    auto session = Connect(peer);

    // Neither "outer" nor "outer/tree" exists on the server beforehand, so the upload has to
    // create both levels.
    FtpUploadFolder(*session, source.u16string(), "outer/tree");
    EXPECT_EQ(TreeContents(source), TreeContents(fs::path(peer.Home()) / "outer" / "tree"));

    const fs::path target = local_ / "target";
    ASSERT_TRUE(FtpIsDirectory(*session, "outer/tree"));
    // The download mirrors the server path, so the tree arrives under target/outer/tree, not
    // directly under target.
    FtpDownloadFolder(*session, "outer/tree", target.u16string());
    EXPECT_EQ(TreeContents(source), TreeContents(target / "outer" / "tree"));
}

TEST_F(FtpTransfersTest, SingleFilesTravelBothWaysAndReplaceOlderCopies) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "in" / "data.bin", RandomBytes(70000, 3));
    const fs::path local = local_ / "copy.bin";
    WriteBytes(local, std::string(200000, 'x')); // longer than the download: must be emptied first
    auto session = Connect(peer);

    // The local file already holds 200000 bytes, so matching exactly 70000 bytes afterwards shows
    // that none of the old tail remains.
    FtpDownloadFile(*session, "in/data.bin", local.u16string());
    EXPECT_EQ(RandomBytes(70000, 3), ReadBytes(local));

    WriteBytes(local, "new");
    // The server's 70000-byte copy is replaced by the three new bytes, not appended to.
    FtpUploadFile(*session, local.u16string(), "in/data.bin");
    EXPECT_EQ("new", ReadBytes(fs::path(peer.Home()) / "in" / "data.bin"));
}

TEST_F(FtpTransfersTest, ListsNamesOfAFolderAndOfTheCurrentDirectory) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "docs" / "b.txt", "b");
    WriteBytes(fs::path(peer.Home()) / "docs" / "a.txt", "a");
    fs::create_directories(fs::path(peer.Home()) / "empty");
    auto session = Connect(peer);

    // The files were written b then a, yet a.txt is expected first; an empty path lists the
    // session's current directory, here the peer's home.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), FtpListNames(*session, "docs"));
    EXPECT_EQ((std::vector<std::string>{"docs", "empty"}), FtpListNames(*session, ""));
    EXPECT_TRUE(FtpListNames(*session, "empty").empty());
    EXPECT_THROW(FtpListNames(*session, "missing"), Poco::Net::FTPException);
    // Run after the FTPException for "missing", so it shows the refusal did not leave the session
    // in a broken state.
    EXPECT_EQ(2u, FtpListNames(*session, "docs").size()) << "the session stays usable after a refusal";
}

TEST_F(FtpTransfersTest, TellsDirectoriesFromFiles) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "top.txt", "t");
    WriteBytes(fs::path(peer.Home()) / "pub" / "nested.txt", "n");
    WriteBytes(fs::path(peer.Home()) / "same" / "same", "a file named like its folder");
    fs::create_directories(fs::path(peer.Home()) / "pub" / "empty");
    auto session = Connect(peer);

    // "same" is a folder holding a file also named "same", so the answer cannot come from the name
    // alone; the last row uses a rooted path.
    const struct {
        const char* path;
        bool directory;
    } cases[] = {
        {"top.txt", false}, {"pub", true},        {"pub/nested.txt", false},  {"pub/empty", true},
        {"same", true},     {"same/same", false}, {"/pub/nested.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.directory, FtpIsDirectory(*session, c.path)) << c.path;
    EXPECT_EQ((std::vector<std::string>{"pub", "same", "top.txt"}), FtpListNames(*session, ""))
        << "asking the server leaves the current directory where it was";
}

TEST_F(FtpTransfersTest, CreatesMissingParentsAndReportsARefusedDirectory) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "a" / "file", "f");
    auto session = Connect(peer);

    // Only "a" exists, so b, c and d are created one after another beneath it.
    FtpCreateDirectories(*session, "a/b/c/d");
    EXPECT_TRUE(fs::is_directory(fs::path(peer.Home()) / "a" / "b" / "c" / "d"));
    FtpCreateDirectories(*session, "a/b/c/d"); // already there: nothing to do
    // A leading slash resolves against the peer's home, so "/rooted/x" appears as home/rooted/x.
    FtpCreateDirectories(*session, "/rooted/x");
    EXPECT_TRUE(fs::is_directory(fs::path(peer.Home()) / "rooted" / "x"));
    // "a/file" is a file, so creating "sub" below it is refused and reported as FTPException.
    EXPECT_THROW(FtpCreateDirectories(*session, "a/file/sub"), Poco::Net::FTPException);
}

TEST_F(FtpTransfersTest, GetParentPath) {
    // The last segment is dropped: a path without a slash gives "", "/pub" keeps its root "/", and
    // repeated or trailing slashes collapse, so "a//b/" gives "a".
    const std::pair<const char*, const char*> cases[] = {
        {"pub/a/b", "pub/a"}, {"pub/a", "pub"}, {"pub", ""},    {"", ""},
        {"/pub/a", "/pub"},   {"/pub", "/"},    {"a//b/", "a"},
    };
    for (const auto& [path, parent] : cases)
        EXPECT_EQ(parent, FtpGetParentPath(path)) << path;
}

TEST_F(FtpTransfersTest, HostileListingEntryWritesNothingOutsideTheTarget) {
    FtpPeerOptions options;
    options.hostileListing = true; // every listing also names "../x"
    FtpPeer peer(options);
    WriteBytes(fs::path(peer.Home()) / "x", "outside");
    WriteBytes(fs::path(peer.Home()) / "tree" / "inside.txt", "inside");
    // The target lies two levels below local_, so "../x" followed from it would land in
    // local_/deep; the whole of local_ is searched afterwards.
    const fs::path target = local_ / "deep" / "target";
    auto session = Connect(peer);

    try {
        FtpDownloadFolder(*session, "tree", target.u16string());
        FAIL() << "the hostile entry was accepted";
    } catch (const Poco::Net::FTPException& error) {
        // The message names both the requested folder and the offending entry.
        EXPECT_NE(std::string::npos, error.message().find("outside the folder 'tree'")) << error.message();
        EXPECT_NE(std::string::npos, error.message().find("../x")) << error.message();
    }
    for (const auto& entry : fs::recursive_directory_iterator(local_))
        EXPECT_NE("x", entry.path().filename()) << entry.path();
}

TEST_F(FtpTransfersTest, ServerPathSegmentsNeverLeadTheLocalMirrorOutside) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "pub" / "f.txt", "f");
    const fs::path target = local_ / "target";
    auto session = Connect(peer);

    // "." and ".." in the server path are not followed on the local side: the segments ".", "pub",
    // "..", "pub" leave pub/pub under the target.
    FtpDownloadFolder(*session, "./pub/../pub", target.u16string());
    EXPECT_EQ("f", ReadBytes(target / "pub" / "pub" / "f.txt"));
    // Afterwards local_ holds exactly one entry, the target itself, so nothing was written beside
    // it.
    EXPECT_EQ((std::vector<fs::path>{target}), (std::vector<fs::path>(fs::directory_iterator(local_), {})));
}

TEST_F(FtpTransfersTest, DataConnectionGoesToTheControlHostWhateverPasvNames) {
    FtpPeerOptions options;
    // Without EPSV the client has to use PASV, whose reply carries the masqueraded address.
    options.noEpsv = true;
    options.masquerade = "10.255.255.1"; // no such peer: a client that followed it would fail
    FtpPeer peer(options);
    WriteBytes(fs::path(peer.Home()) / "f.txt", "through PASV");
    auto session = Connect(peer);

    EXPECT_EQ(std::vector<std::string>{"f.txt"}, FtpListNames(*session, ""));
    FtpDownloadFile(*session, "f.txt", (local_ / "f.txt").u16string());
    EXPECT_EQ("through PASV", ReadBytes(local_ / "f.txt"));
}

TEST_F(FtpTransfersTest, LineBreaksInPathsAreRefusedBeforeAnythingIsSent) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "f.txt", "keep me");
    auto session = Connect(peer);

    // CR LF, bare LF and bare CR are each tried, with a DELE hidden after the break.
    for (const char* path : {"x\r\nDELE f.txt", "x\nDELE f.txt", "x\rDELE f.txt"}) {
        EXPECT_THROW(FtpListNames(*session, path), Poco::InvalidArgumentException) << path;
        // Checked against the base Poco::Exception, which is broader than the
        // InvalidArgumentException the other two calls must throw.
        EXPECT_THROW(FtpCreateDirectories(*session, path), Poco::Exception) << path;
        EXPECT_THROW(FtpDownloadFile(*session, path, (local_ / "y").u16string()),
                     Poco::InvalidArgumentException);
    }
    // The file survives and the session still lists it, so none of the refused paths reached the
    // server.
    EXPECT_EQ("keep me", ReadBytes(fs::path(peer.Home()) / "f.txt"));
    EXPECT_EQ(std::vector<std::string>{"f.txt"}, FtpListNames(*session, ""));
    // The same refusal applies to a user name, already when the session is constructed.
    EXPECT_THROW(FtpSession(kLoopbackHost, peer.Port(), "tester\r\nSITE x", "secret", kAnsweredTimeouts),
                 Poco::InvalidArgumentException);
}

TEST_F(FtpTransfersTest, MissingLocalFileFailsBeforeTheServerCopyIsTouched) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "keep.txt", "server copy");
    auto session = Connect(peer);

    try {
        FtpUploadFile(*session, (local_ / "missing.txt").u16string(), "keep.txt");
        FAIL() << "a missing local file was uploaded";
    } catch (const Larkwheel::Helper::Exception& error) {
        // The message must equal the helper's text for code 2, not a server reply.
        EXPECT_EQ(Larkwheel::Helper::GetErrorText(2), error.message);
    }
    // The server copy keeps its bytes, so the missing local file failed the call before any upload
    // began.
    EXPECT_EQ("server copy", ReadBytes(fs::path(peer.Home()) / "keep.txt"));
}

TEST_F(FtpTransfersTest, FailedTransfersLeaveTheSessionUsable) {
    FtpPeer peer;
    WriteBytes(fs::path(peer.Home()) / "f.txt", RandomBytes(500000, 4));
    auto session = Connect(peer);

    EXPECT_THROW(FtpDownloadFile(*session, "missing.txt", (local_ / "m").u16string()),
                 Poco::Net::FTPException);
    EXPECT_FALSE(fs::exists(local_ / "m")) << "a refused download must not create the local file";
    // The transfer starts, then the local file cannot be created.
    EXPECT_THROW(FtpDownloadFile(*session, "f.txt", (local_ / "no" / "such" / "folder").u16string()),
                 Larkwheel::Helper::Exception);
    // Two failed downloads in a row, one refused by the server and one failing locally, leave the
    // session open.
    EXPECT_TRUE(session->isOpen());
    // A full 500000-byte download then completes on the same session.
    FtpDownloadFile(*session, "f.txt", (local_ / "f.txt").u16string());
    EXPECT_EQ(RandomBytes(500000, 4), ReadBytes(local_ / "f.txt"));
}

TEST_F(FtpTransfersTest, WrongPasswordFailsWithTheServerReply) {
    FtpPeer peer;
    try {
        FtpSession(kLoopbackHost, peer.Port(), peer.User(), "wrong", kAnsweredTimeouts);
        FAIL() << "login with a wrong password succeeded";
    } catch (const Poco::Net::FTPException& error) {
        // 530 is the standard FTP reply code for a refused login, and the exception message
        // carries the server's reply.
        EXPECT_NE(std::string::npos, error.message().find("530")) << error.message();
    }
}

// A silent server, or one that stops answering, fails the call within the time-out; a session whose
// dialogue broke off is closed, and says so.
TEST_F(FtpTransfersTest, ServersThatStopAnsweringFailWithinTheTimeout) {
    using Clock = std::chrono::steady_clock;
    // One limit, eight seconds passed through WithTimeFactor, bounds both the silent and the
    // stalled case.
    const auto limit = WithTimeFactor(std::chrono::seconds(8));
    {
        Larkwheel::Testing::SilentPeer silent;
        const auto start = Clock::now();
        // The silent peer fails the constructor itself, before any session exists.
        EXPECT_THROW(FtpSession(kLoopbackHost, silent.Port(), "u", "p", kSilentTimeouts),
                     Poco::TimeoutException);
        EXPECT_LT(Clock::now() - start, limit);
    }
    FtpPeerOptions options;
    options.stall = true;
    FtpPeer peer(options);
    auto session = Connect(peer, kStalledTimeouts);
    const auto start = Clock::now();
    EXPECT_THROW(FtpListNames(*session, ""), Poco::TimeoutException);
    EXPECT_LT(Clock::now() - start, limit);
    // After the stalled dialogue the session reports itself closed.
    EXPECT_FALSE(session->isOpen());
    try {
        FtpListNames(*session, "");
        FAIL() << "a closed session listed";
    } catch (const Poco::Exception& error) {
        // A further call on the closed session fails with this fixed message instead of waiting
        // again.
        EXPECT_EQ("Connection is closed.", error.message());
    }
}

} // namespace
