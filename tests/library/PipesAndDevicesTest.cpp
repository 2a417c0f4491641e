#include "ScriptVariables.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/file/FileFamily.h"
#include "library/folder/FolderFamily.h"
#include "library/xml/XmlFamily.h"
#include "library/zip/ZipFamily.h"
#include "support/PipeWithoutWriter.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

// Every function that opens a file a script names for reading takes regular files only: a pipe
// without a writer, met by name or inside a folder tree, and a device are refused at once with an
// error instead of keeping the script waiting.
namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;
using Larkwheel::Testing::ReturnsWithoutAWriter;

const bool specialFilesFamiliesInstalled =
    (Larkwheel::Library::File::InstallFileFamily(), Larkwheel::Library::Folder::InstallFolderFamily(),
     Larkwheel::Library::Xml::InstallXmlFamily(), Larkwheel::Library::Zip::InstallZipFamily(), true);

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct SpecialFileCase {
    const char* script; // sets $r; {dir} holds the pipe "pipe" and the folder "tree" with a.txt and a pipe
    const char* result; // "<type> <text>" of $r
    const char* error;  // a part of the script's error
};

const SpecialFileCase kCases[] = {
    {"$r = File.ReadAnsi(\"{dir}/pipe\")", "none ", "The request is not supported.\r\n"},
    {"$r = File.ReadUTF8(\"{dir}/pipe\")", "none ", "The request is not supported.\r\n"},
    {"$r = File.ReadUTF8(\"/dev/null\")", "none ", "The request is not supported.\r\n"},
    {"$r = File.Copy(\"{dir}/pipe\", \"{dir}/copy.txt\")", "bool false", "The request is not supported.\r\n"},
    {"$r = Xml.OpenXmlDocument(\"{dir}/pipe\")", "none ", ""},
    {"$r = Zip.CompressSingleFile(\"{dir}/pipe\", \"{dir}/p.zip\")", "none ",
     "Cannot read the file '{dir}/pipe': The request is not supported.\r\n"},
    {"$zip = Zip.CreateZipArchive(\"{dir}/p.zip\")\n$r = Zip.AddFileToZipArchive($zip, \"{dir}/pipe\")",
     "none ", "Cannot read the file '{dir}/pipe': The request is not supported.\r\n"},
    {"$r = Zip.Decompress(\"{dir}/pipe\", \"{dir}/out\")", "none ",
     "Zip.Decompress: Failed to open zip archive '{dir}/pipe'."},
    {"$r = Zip.CompressSingleFolder(\"{dir}/tree\", \"{dir}/t.zip\")", "none ",
     "Cannot read the file '{dir}/tree/pipe': The request is not supported.\r\n"},
    {"$zip = Zip.CreateZipArchive(\"{dir}/t.zip\")\n$r = Zip.AddFolderToZipArchive($zip, \"{dir}/tree\")",
     "none ", "Cannot read the file '{dir}/tree/pipe': The request is not supported.\r\n"},
    // The tree copies go on after the pipe and copy the file beside it.
    {"$r = Folder.Copy(\"{dir}/tree\", \"{dir}/copy\")\n$a = File.ReadUTF8(\"{dir}/copy/a.txt\")",
     "bool true",
     "Copying of '{dir}/tree/pipe' to '{dir}/copy/pipe' failed: The request is not supported.\r\n"},
    {"$r = Folder.Sync(\"{dir}/tree\", \"{dir}/mirror\")\n$a = File.ReadUTF8(\"{dir}/mirror/a.txt\")",
     "bool true",
     "Copying of '{dir}/tree/pipe' to '{dir}/mirror/pipe' failed: The request is not supported.\r\n"},
};

TEST(SpecialFiles, APipeOrDeviceIsRefusedAtOnceWhereverAScriptReadsIt) {
    for (const SpecialFileCase& row : kCases) {
        SCOPED_TRACE(row.script);
        TempFolder scratch;
        scratch.Write("tree/a.txt", "a");
        const std::string dir = scratch.Path().string();
        Larkwheel::Testing::MakePipe(scratch.Path() / "pipe");
        Larkwheel::Testing::MakePipe(scratch.Path() / "tree" / "pipe");
        Larkwheel::LarkwheelParser parser;
        parser.Parse(Utf8ToWide(Replaced(row.script, "{dir}", dir)));
        // The pipe in the tree is the one a walk meets; the other one is named by the script.
        const fs::path waitedOn = std::string(row.script).find("tree") != std::string::npos
                                      ? scratch.Path() / "tree" / "pipe"
                                      : scratch.Path() / "pipe";
        EXPECT_TRUE(ReturnsWithoutAWriter(waitedOn, [&parser] { parser.Run(); }))
            << "the call waited for a writer";
        EXPECT_EQ(WideToUtf8(VariableText(parser, u"$r")), row.result);
        const std::string error = parser.error.error ? WideToUtf8(parser.error.GetMessage()) : "";
        EXPECT_NE(error, "");
        EXPECT_NE(error.find(Replaced(row.error, "{dir}", dir)), std::string::npos) << error;
        if (std::string(row.script).find("$a =") != std::string::npos) {
            EXPECT_EQ(WideToUtf8(VariableText(parser, u"$a")), "string a");
        }
    }
}

} // namespace
