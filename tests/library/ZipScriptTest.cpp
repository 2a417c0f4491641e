/*
 * Runs one script end to end against real files and a loopback HTTP peer, then checks each script
 * variable's text and the files unpacked from the archive. The Zip, Web and Handle families are
 * installed during static initialization, so the parser knows their functions when the test builds
 * it. The script copies the archive handle before finalizing it. That lets the test show that
 * finalizing invalidates the copy too, and that a later call through the copy fails with a
 * missing-argument error while the rest of the script still runs.
 */
#include "ScriptVariables.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/handle/HandleFamily.h"
#include "library/web/WebFamily.h"
#include "library/zip/ZipFamily.h"
#include "peers/LoopbackPeers.h"
#include "support/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::LarkwheelParser;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Testing::TemporaryFolder;

// The families are installed before the first parser builds its token prototypes.
const bool zipScriptFamiliesInstalled =
    (Larkwheel::Library::Zip::InstallZipFamily(), Larkwheel::Library::Web::InstallWebFamily(),
     Larkwheel::Library::Handle::InstallHandleFamily(), true);

// Wraps a path in double quotes so it forms a script string literal; u16string keeps non-ASCII
// names such as the "ä" file intact in the script text.
std::u16string Quoted(const fs::path& path) {
    return u"\"" + path.u16string() + u"\"";
}

// A script packs files through an archive handle, fetches a page into the archive's folder, and
// unpacks the archive; a copy of the handle is dead once the archive is finalized.
TEST(ZipScriptTest, AScriptPacksAndUnpacksThroughAHandle) {
    TemporaryFolder folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "docs" / "sub");
    // Binary mode writes "\r\n" unchanged, so the unpacked copy can be compared byte for byte; the
    // non-ASCII name checks that names survive packing and unpacking.
    std::ofstream(root / "docs" / "sub" / "ä.txt", std::ios::binary) << "nested\r\n";
    std::ofstream(root / "single.txt", std::ios::binary) << "single";
    // The peer serves the files below root, so single.txt is reachable at "/single.txt" on its
    // port.
    Larkwheel::Testing::HttpPeer web(root.string());

    LarkwheelParser parser;
    parser.Parse(u"$zip = Zip.CreateZipArchive(" + Quoted(root / "out.zip") + u")\n" +
                 u"$copy = $zip\n"
                 u"$file = Zip.AddFileToZipArchive($zip, " +
                 Quoted(root / "single.txt") + u")\n" + u"$folder = Zip.AddFolderToZipArchive($zip, " +
                 Quoted(root / "docs") + u")\n" +
                 u"$valid = Handle.IsValid($copy)\n"
                 u"$done = Zip.FinalizeZipArchive($zip)\n"
                 u"$validAfter = Handle.IsValid($copy)\n"
                 u"$late = Zip.AddFileToZipArchive($copy, " +
                 Quoted(root / "single.txt") + u")\n" + u"$page = Web.GetPage(\"http://127.0.0.1:" +
                 Utf8ToWide(std::to_string(web.Port())) + u"/single.txt\")\n" +
                 u"$unpacked = Zip.Decompress(" + Quoted(root / "out.zip") + u", " + Quoted(root / "back") +
                 u")\n");
    parser.Run();

    EXPECT_EQ(u"bool true", VariableText(parser, u"$file"));
    EXPECT_EQ(u"bool true", VariableText(parser, u"$folder"));
    EXPECT_EQ(u"bool true", VariableText(parser, u"$valid"));
    EXPECT_EQ(u"bool true", VariableText(parser, u"$done"));
    EXPECT_EQ(u"bool false", VariableText(parser, u"$validAfter"));
    // The failed call through the stale copy leaves $late without a value and records its error in
    // parser.error, yet later lines still run, as $page and $unpacked show.
    EXPECT_EQ(u"none ", VariableText(parser, u"$late"));
    EXPECT_EQ(u"Zip.AddFileToZipArchive: missing input argument 'handle:Zip:ZipArchive'.",
              parser.error.GetMessage());
    EXPECT_EQ(u"string single", VariableText(parser, u"$page"));
    EXPECT_EQ(u"bool true", VariableText(parser, u"$unpacked"));
    // The single file sits at the archive's root, while the folder keeps its own name "docs" as
    // the prefix of its entries.
    EXPECT_EQ("single", ReadBytes(root / "back" / "single.txt"));
    EXPECT_EQ("nested\r\n", ReadBytes(root / "back" / "docs" / "sub" / "ä.txt"));
}

} // namespace
