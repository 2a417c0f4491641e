/*
 * Checks the files the build ships. Every sample script must parse, and the help book (a zip
 * archive read with wxWidgets) must hold its fixed pages, a page for each registered function and
 * its authored Replace.htm. The help-pages tool, run on copies of the page and topic sources, must
 * exit 1 when a function page would overwrite an authored one or a topic is missing. Tests that
 * parse scripts or read the function registry call InstallScriptLibrary first.
 */
#include "app/common/HelpTopics.h"
#include "app/common/ScriptLibrary.h"
#include "app/fixtures/ProgramRun.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/LarkwheelParser.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(ShippedFiles, EverySampleScriptParses) {
    InstallScriptLibrary();
    fs::path samples = LARKWHEEL_BINARY_DIR "/bin/Samples/LarkwheelFiles";
    int count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(samples)) {
        if (entry.path().extension() != ".larkwheel") {
            continue;
        }
        ++count;
        Larkwheel::LarkwheelParser parser;
        try {
            parser.Parse(Larkwheel::Helper::Utf8ToWide(
                Larkwheel::Helper::ReadTextFile(Larkwheel::Helper::Utf8ToWide(entry.path().string()))));
        } catch (const Larkwheel::Helper::Exception& failure) {
            ADD_FAILURE() << entry.path() << ": " << Larkwheel::Helper::WideToUtf8(failure.message);
        }
    }
    // Guards against a wrong or empty samples folder, which would otherwise pass with no file
    // parsed at all.
    EXPECT_GE(count, 3);
}

TEST(ShippedFiles, TheHelpBookHasATopicForEveryFunctionAndKeyword) {
    InstallScriptLibrary();
    wxFFileInputStream file(LARKWHEEL_BINARY_DIR "/bin/LarkwheelHelp.htb");
    ASSERT_TRUE(file.IsOk());
    wxZipInputStream zip(file);
    std::set<std::string> pages;
    // GetNextEntry hands over a new entry that the caller owns, or null after the last one, so the
    // unique_ptr frees each entry as the loop moves on.
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        // Names are taken in Unix form so that nested pages read as "functions/X.htm", the same
        // form FunctionPage gives, whatever the platform's separator.
        pages.insert(entry->GetName(wxPATH_UNIX).ToStdString());
    }
    for (const char* page :
         {"LarkwheelHelp.hhp", "LarkwheelHelp.hhc", "LarkwheelHelp.hhk", "index.htm", "If.htm", "ElseIf.htm",
          "Else.htm", "ForEach.htm", "In.htm", "While.htm", "Replace.htm"}) {
        EXPECT_TRUE(pages.count(page)) << page;
    }
    Larkwheel::FunctionRegistry& registry = Larkwheel::FunctionRegistry::Instance();
    for (const std::u16string& space : registry.ListNamespaces()) {
        for (const auto& [name, function] : registry.GetNamespaceFunctions(space)) {
            std::string page = Larkwheel::Helper::WideToUtf8(HelpTopics::FunctionPage(function->GetKey()));
            EXPECT_TRUE(pages.count(page)) << page;
        }
    }
}

TEST(ShippedFiles, TheHelpBookKeepsItsAuthoredPages) {
    wxFFileInputStream file(LARKWHEEL_BINARY_DIR "/bin/LarkwheelHelp.htb");
    ASSERT_TRUE(file.IsOk());
    wxZipInputStream zip(file);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        if (entry->GetName(wxPATH_UNIX) == "Replace.htm") {
            std::string page(entry->GetSize(), '\0');
            // Reading the stream after GetNextEntry reads that entry's data, and GetSize is its
            // uncompressed length, so the buffer holds the whole page.
            zip.Read(page.data(), page.size());
            EXPECT_NE(page.find("<title>Help in the editor</title>"), std::string::npos) << page;
            return;
        }
    }
    // Only reached when the loop ended without finding the entry.
    ADD_FAILURE() << "no Replace.htm";
}

TEST(ShippedFiles, WritingTheFunctionPagesFailsWhereTheyWouldReplaceAPageOrATopicIsMissing) {
    enum class Fault { None, PageCollides, FamilyWithoutTopics, FunctionWithoutTopic };
    for (Fault fault :
         {Fault::None, Fault::PageCollides, Fault::FamilyWithoutTopics, Fault::FunctionWithoutTopic}) {
        // The trace shows the case as its enum position: 0 None, 1 PageCollides, 2
        // FamilyWithoutTopics, 3 FunctionWithoutTopic.
        SCOPED_TRACE(static_cast<int>(fault));
        TempFolder folder;
        const std::string book = folder / "help";
        const std::string topics = folder / "help-topics";
        std::filesystem::copy(LARKWHEEL_TEST_DATA_DIR "/../../resources/help", book);
        std::filesystem::copy(LARKWHEEL_TEST_DATA_DIR "/../../resources/help-topics", topics);
        if (fault == Fault::PageCollides) {
            std::filesystem::create_directories(book + "/functions");
            std::ofstream(book + "/functions/Exists1.htm") << "authored";
        } else if (fault == Fault::FamilyWithoutTopics) {
            std::filesystem::remove(topics + "/Web.txt");
        } else if (fault == Fault::FunctionWithoutTopic) {
            // The last function of the file, Xml.RemoveAttribute, loses its topic.
            std::string text = TempFolder::Read(topics + "/Xml.txt");
            // rfind finds the last "function:" marker, and the substring keeps everything before
            // it, dropping that last block.
            std::ofstream(topics + "/Xml.txt", std::ios::trunc) << text.substr(0, text.rfind("function:"));
        }
        ProgramRun run = ProgramRun::Of(LARKWHEEL_BINARY_DIR "/app/larkwheel-help-pages", {book, topics});
        // Only the fault-free run exits 0, and every fault exits 1.
        EXPECT_EQ(run.exitCode, fault == Fault::None ? 0 : 1);
        if (fault == Fault::PageCollides) {
            // Besides failing, the tool leaves the authored page untouched rather than writing
            // over it.
            EXPECT_EQ(TempFolder::Read(book + "/functions/Exists1.htm"), "authored");
        }
    }
}

} // namespace
