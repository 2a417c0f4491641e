#include "app/editor/MakeExe.h"

#include "app/common/ScriptLibrary.h"
#include "app/editor/MakeExeDialog.h"
#include "app/fixtures/ProgramRun.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "platform/MessageBox.h"
#include "platform/ResourceFile.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

TEST(MakeExeReport, TellsWhichLibrariesWentBesideTheProgram) {
    struct Case {
        std::map<std::u16string, bool> copies;
        std::u16string text;
        uint32_t icon;
    } cases[] = {
        {{}, u"EXE built successfully.", Platform::MB_ICONINFORMATION},
        {{{u"libssl.so.3", true}},
         u"EXE built successfully.\r\n\r\nThere is a dependency DLL required by the generated EXE,\r\nwhich "
         u"was "
         u"copied to the destination folder.\r\n\r\nPlease make sure to distribute it together with the "
         u"EXE.\r\nFile 'libssl.so.3' copied",
         Platform::MB_ICONINFORMATION},
        {{{u"libssl.so.3", false}},
         u"EXE built successfully.\r\n\r\nThere is a dependency DLL required by the generated EXE,\r\nbut "
         u"copying "
         u"to the destination folder failed.\r\n\r\nPlease make sure to distribute it together with the "
         u"EXE.\r\nFile 'libssl.so.3' failed to copy",
         Platform::MB_ICONWARNING},
        {{{u"libssl.so.3", true}, {u"libcrypto.so.3", true}},
         u"EXE built successfully.\r\n\r\nThere are dependency DLLs required by the generated EXE,\r\nwhich "
         u"were "
         u"copied to the destination folder.\r\n\r\nPlease make sure to distribute them together with the "
         u"EXE.\r\nFile 'libcrypto.so.3' copied\r\nFile 'libssl.so.3' copied",
         Platform::MB_ICONINFORMATION},
        {{{u"libssl.so.3", false}, {u"libcrypto.so.3", true}},
         u"EXE built successfully.\r\n\r\nThere are dependency DLLs required by the generated EXE,\r\nbut "
         u"copying "
         u"them to the destination folder failed for some.\r\n\r\nPlease make sure to distribute them "
         u"together "
         u"with the EXE.\r\nFile 'libcrypto.so.3' copied\r\nFile 'libssl.so.3' failed to copy",
         Platform::MB_ICONWARNING},
        {{{u"libssl.so.3", false}, {u"libcrypto.so.3", false}},
         u"EXE built successfully.\r\n\r\nThere are dependency DLLs required by the generated EXE,\r\nbut "
         u"copying "
         u"them to the destination folder failed.\r\n\r\nPlease make sure to distribute them together with "
         u"the "
         u"EXE.\r\nFile 'libcrypto.so.3' failed to copy\r\nFile 'libssl.so.3' failed to copy",
         Platform::MB_ICONWARNING},
    };
    for (const Case& c : cases) {
        MakeExeReport report = BuildMakeExeReport(c.copies);
        EXPECT_EQ(report.text, c.text);
        EXPECT_EQ(report.icon, c.icon);
    }
}

// An application folder with the runner the build ships, as an installation has it.
TEST(MakeExeDialog, ProposesTheScriptsNameWithoutItsExtensionAndAddsNone) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"report.larkwheel", u"report"}, {u"nightly.backup.larkwheel", u"nightly.backup"},
        {u"Untitled1", u"Untitled1"},     {u"Daily report", u"Daily report"}, // a job's name
        {u".larkwheel", u".larkwheel"},
    };
    for (const auto& [title, proposed] : cases) {
        FileDialogRequest request = MakeExeDialogRequest(title);
        EXPECT_EQ(request.initialName, proposed);
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.defaultExtension, u"") << "the name typed is kept as it is";
    }
}

class MakeExe : public testing::Test {
protected:
    MakeExe() {
        InstallScriptLibrary();
        fs::create_directories(folder.Path() / "app");
        fs::copy_file(LARKWHEEL_BINARY_DIR "/bin/vantrell.bin", folder.Path() / "app/vantrell.bin");
        fs::create_directories(folder.Path() / "out");
    }

    std::set<std::u16string> LibrariesOf(const std::u16string& script) {
        Larkwheel::LarkwheelParser parser;
        parser.Parse(script);
        return parser.GetDependencyDlls();
    }

    TempFolder folder;
    std::u16string appFolder = Utf8ToWide(folder / "app") + u"/";
    std::string exe = folder / "out/report.larkwheel.exe";
};

TEST_F(MakeExe, TheProgramCarriesExactlyTheScriptAndRunsIt) {
    const std::u16string script = u"MessageBox.ShowInfo(\"Grüße aus dem Bericht \u20ac\", \"Made\")";
    MakeExeReport report = MakeExecutable(script, LibrariesOf(script), appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.text, u"EXE built successfully.");
    EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION);

    std::optional<std::vector<Platform::Resource>> resources = Platform::ReadResources(exe);
    ASSERT_TRUE(resources);
    ASSERT_EQ(resources->size(), 1u);
    EXPECT_TRUE(resources->front().type == Platform::ResourceId(u"LARKWHEEL"));
    EXPECT_TRUE(resources->front().name == Platform::ResourceId(130));
    EXPECT_EQ(resources->front().language, 1033);
    EXPECT_EQ(resources->front().data, Larkwheel::Helper::WideToUtf8(script) + std::string(1, '\0'));

    ProgramRun run = ProgramRun::Of(exe);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{"Made\tinformation\tGrüße aus dem Bericht €"}));
}

TEST_F(MakeExe, TheLibrariesOfASecureMailScriptGoBesideTheProgram) {
    const std::u16string script =
        u"$smtp = Email.CreateSecureSmtpClient(\"mail.example.org\", 465, SECURE_SSL)";
    std::set<std::u16string> libraries = LibrariesOf(script);
    ASSERT_EQ(libraries.size(), 2u);
    MakeExeReport report = MakeExecutable(script, libraries, appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION) << Larkwheel::Helper::WideToUtf8(report.text);
    for (const std::u16string& library : libraries) {
        EXPECT_TRUE(fs::exists(folder.Path() / "out" / Larkwheel::Helper::WideToUtf8(library)));
        EXPECT_NE(report.text.find(u"File '" + library + u"' copied"), std::u16string::npos);
    }

    libraries.insert(u"libnowhere.so.7"); // neither beside the program nor loaded
    report = MakeExecutable(script, libraries, appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.icon, Platform::MB_ICONWARNING);
    EXPECT_NE(report.text.find(u"failed for some."), std::u16string::npos);
    EXPECT_NE(report.text.find(u"File 'libnowhere.so.7' failed to copy"), std::u16string::npos);
}

TEST_F(MakeExe, WithoutARunnerNothingIsMade) {
    fs::remove(folder.Path() / "app/vantrell.bin");
    MakeExeReport report = MakeExecutable(u"$a = 1", {}, appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.text, u"Failed to make an EXE: The system cannot find the file specified.\r\n");
    EXPECT_EQ(report.icon, Platform::MB_ICONERROR);
    EXPECT_FALSE(fs::exists(exe));
}

} // namespace
