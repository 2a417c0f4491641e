/*
 * Tests Make an EXE: the report text and icon built from which dependency libraries were copied,
 * the save dialog's proposed name, and whole builds into a temporary installation. The fixture
 * copies the runner and the larkwheel-*.so modules from the build's bin folder into app.
 * LibrariesOf asks the parser which libraries a script needs, and MakeExecutable writes the
 * program and those libraries into out. The last two tests make app writable by all and use a
 * second account to show that files it owns or links are refused.
 */
#include "app/editor/MakeExe.h"

#include "app/common/ScriptLibrary.h"
#include "app/editor/MakeExeDialog.h"
#include "app/fixtures/ProgramRun.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/common/FamilyModules.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/settings/ResourceFile.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

// The map is ordered by name, so two libraries are listed libcrypto before libssl whatever order
// they came in. One library takes the singular wording and two take the plural. Any false value
// turns the icon to a warning, and "failed for some" appears only when copies both succeeded and
// failed.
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
    // Only a trailing ".larkwheel" is cut: "nightly.backup.larkwheel" keeps its inner dot, names
    // without that extension (a job's name with a space included) pass unchanged, and ".larkwheel"
    // alone stays whole rather than becoming an empty name.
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

// Each test gets a fresh TempFolder laid out as an installation: app holds the runner and modules
// copied from the build, and out receives the made program.
class MakeExe : public testing::Test {
protected:
    MakeExe() {
        InstallScriptLibrary();
        fs::create_directories(folder.Path() / "app");
        // Only the runner and files named larkwheel-*.so are copied; the other libraries the
        // modules need are not placed in app.
        for (const fs::directory_entry& entry : fs::directory_iterator(LARKWHEEL_BINARY_DIR "/bin")) {
            const std::string name = entry.path().filename().string();
            if (name == "vantrell.bin" ||
                (name.rfind("larkwheel-", 0) == 0 && entry.path().extension() == ".so")) {
                fs::copy_file(entry.path(), folder.Path() / "app" / name);
            }
        }
        fs::create_directories(folder.Path() / "out");
    }

    // Parses the script and returns the library names the parser collected from its calls, which
    // is what each build in these tests is given.
    std::set<std::u16string> LibrariesOf(const std::u16string& script) {
        Larkwheel::LarkwheelParser parser;
        parser.Parse(script);
        return parser.GetDependencyDlls();
    }

    TempFolder folder;
    // appFolder is passed with a trailing slash; exe sits in out, the only folder where a made
    // program and its libraries may appear.
    std::u16string appFolder = Utf8ToWide(folder / "app") + u"/";
    std::string exe = folder / "out/report.larkwheel.exe";
};

TEST_F(MakeExe, TheProgramCarriesExactlyTheScriptAndRunsIt) {
    // The text holds non-ASCII letters and a euro sign, so a wrong encoding anywhere between the
    // resource and the message box changes the compared strings.
    const std::u16string script = u"MessageBox.ShowInfo(\"Grüße aus dem Bericht \u20ac\", \"Made\")";
    MakeExeReport report = MakeExecutable(script, LibrariesOf(script), appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.text, u"EXE built successfully.");
    EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION);

    std::optional<std::vector<Platform::Resource>> resources = Platform::ReadResources(exe);
    ASSERT_TRUE(resources);
    // The program must carry exactly one resource, with this type, numeric name and language.
    ASSERT_EQ(resources->size(), 1u);
    EXPECT_TRUE(resources->front().type == Platform::ResourceId(u"LARKWHEEL"));
    EXPECT_TRUE(resources->front().name == Platform::ResourceId(130));
    EXPECT_EQ(resources->front().language, 1033);
    // The resource data is the script in UTF-8 followed by a single zero byte.
    EXPECT_EQ(resources->front().data, Larkwheel::Helper::WideToUtf8(script) + std::string(1, '\0'));

    // The script calls no module family, so out must hold the program alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "out"), fs::directory_iterator()), 1)
        << "nothing beside the program";

    ProgramRun run = ProgramRun::Of(exe);
    EXPECT_EQ(run.exitCode, 0);
    // Each recorded box reads title, kind and text separated by tabs, so ShowInfo's second
    // argument appears first.
    EXPECT_EQ(run.boxes, (std::vector<std::string>{"Made\tinformation\tGrüße aus dem Bericht €"}));
}

// Beside the program go the modules of the families its script calls, each with the libraries it
// needs, and nothing of the other families; the report names each file.
TEST_F(MakeExe, CarriesTheModulesOfTheFamiliesItsScriptCallsWithTheirLibraries) {
    // Files by name up to ".so". Which of POCO's libraries a module needs depends on how the build
    // linked it (the sanitizer build names more), so only the first cases are exact.
    const std::set<std::string> networkFamilies = {"larkwheel-email", "larkwheel-ftp", "larkwheel-web",
                                                   "libPocoNet",      "libPocoNetSSL", "libssl",
                                                   "libcrypto"};
    // When exact is false, the expected files need only be among those copied, since the build may
    // link more libraries. The Zip call inside an If that can never run still brings the zip
    // family, so dependencies come from every call in the text, not only the ones executed.
    struct Case {
        std::u16string script;
        std::set<std::string> files;
        bool exact;
    } cases[] = {
        {u"$a = String.Trim(\" a \")\r\n$b = File.Exists(\"/x\")", {}, true},
        {u"$doc = Xml.CreateXmlDocument()", {"larkwheel-xml", "libicudata", "libicuuc"}, true},
        {u"If (1 == 2) {\r\n$z = Zip.CompressSingleFile(\"a\", \"b.zip\")\r\n}\r\n$doc = "
         u"Xml.CreateXmlDocument()",
         {"larkwheel-xml", "libicudata", "libicuuc", "larkwheel-zip", "libPocoZip", "libPocoFoundation"},
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Larkwheel::Helper::WideToUtf8(test.script));
        // out is emptied before each case so files left by an earlier script are not counted.
        fs::remove_all(folder.Path() / "out");
        fs::create_directories(folder.Path() / "out");
        MakeExeReport report =
            MakeExecutable(test.script, LibrariesOf(test.script), appFolder, Utf8ToWide(exe));
        EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION) << Larkwheel::Helper::WideToUtf8(report.text);
        std::set<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path() / "out")) {
            const std::string name = entry.path().filename().string();
            if (entry.path() != exe) {
                // Files are compared by the part before ".so": "libssl.so.3" becomes "libssl" and
                // "larkwheel-xml.so" becomes "larkwheel-xml". Each must also have its own copied
                // line in the report.
                files.insert(name.substr(0, name.find(".so")));
                EXPECT_NE(report.text.find(Utf8ToWide("\r\nFile '" + name + "' copied")),
                          std::u16string::npos)
                    << name;
                // No case calls Email, Ftp or Web, so none of the network modules or their
                // libraries may come along.
                EXPECT_EQ(networkFamilies.count(name.substr(0, name.find(".so"))), 0u) << name;
            }
        }
        if (test.exact) {
            EXPECT_EQ(files, test.files);
        } else {
            EXPECT_TRUE(std::includes(files.begin(), files.end(), test.files.begin(), test.files.end()));
        }
        if (files.empty()) {
            EXPECT_EQ(report.text, u"EXE built successfully.");
        }
    }
}

TEST_F(MakeExe, TheLibrariesOfASecureMailScriptGoBesideTheProgram) {
    const std::u16string script =
        u"$smtp = Email.CreateSecureSmtpClient(\"mail.example.org\", 465, SECURE_SSL)";
    std::set<std::u16string> libraries = LibrariesOf(script);
    // The secure SMTP client makes the parser name the email module and two libraries.
    EXPECT_EQ(libraries,
              (std::set<std::u16string>{u"larkwheel-email.so", u"libcrypto.so.3", u"libssl.so.3"}));
    MakeExeReport report = MakeExecutable(script, libraries, appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION) << Larkwheel::Helper::WideToUtf8(report.text);
    for (const std::u16string& library : libraries) {
        EXPECT_TRUE(fs::exists(folder.Path() / "out" / Larkwheel::Helper::WideToUtf8(library)));
        EXPECT_NE(report.text.find(u"File '" + library + u"' copied"), std::u16string::npos);
    }

    // One unfindable name among found ones turns the report to a warning with the mixed wording
    // and a failure line for that name.
    libraries.insert(u"libnowhere.so.7"); // neither beside the program nor loaded
    report = MakeExecutable(script, libraries, appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.icon, Platform::MB_ICONWARNING);
    EXPECT_NE(report.text.find(u"failed for some."), std::u16string::npos);
    EXPECT_NE(report.text.find(u"File 'libnowhere.so.7' failed to copy"), std::u16string::npos);
}

// With the runner gone from app there is nothing to build from: the error names the missing path
// with the system's reason, the icon is an error, and no program file is written.
TEST_F(MakeExe, WithoutARunnerNothingIsMade) {
    fs::remove(folder.Path() / "app/vantrell.bin");
    MakeExeReport report = MakeExecutable(u"$a = 1", {}, appFolder, Utf8ToWide(exe));
    EXPECT_EQ(report.text, u"Failed to make an EXE: " +
                               Utf8ToWide((folder.Path() / "app/vantrell.bin").string()) +
                               u" cannot be examined (No such file or directory)");
    EXPECT_EQ(report.icon, Platform::MB_ICONERROR);
    EXPECT_FALSE(fs::exists(exe));
}

// Make an EXE copies files of code from the application folder to run as the user. When that folder
// is one others may write (an installation unpacked in the system's temporary folder), another
// account may put its own runner, module or library there: none of it is copied, and the report
// names the file and why.
TEST_F(MakeExe, NothingAnotherAccountPlacedBesideTheEditorIsCopied) {
    // Unavailable returns empty text when a second account can be used, otherwise the reason for
    // skipping.
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const fs::path app = folder.Path() / "app";
    // The temporary folder becomes reachable but not writable for others, so the second account
    // can get into app.
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // app becomes writable by everyone with the sticky bit set, so the other account can create
    // files there but cannot delete or rename the user's.
    fs::permissions(app, fs::perms::all | fs::perms::sticky_bit); // as /tmp
    const std::vector<std::string> xmlLibraries =
        Larkwheel::Library::ModuleLibraries((app / "larkwheel-xml.so").string());
    ASSERT_FALSE(xmlLibraries.empty());
    // The first library the xml module needs serves as the module-library case; only its file name
    // is used inside app.
    const std::string library = fs::path(xmlLibraries.front()).filename().string();
    // The reason the report must give when a file's owner is the other account, named by its
    // numeric uid.
    const std::string foreign = " belongs to another user (uid " + std::to_string(OtherAccount::Uid()) + ")";
    // The other account's copy of the user's file under that name, or its link to the file.
    auto plant = [&](const std::string& name, bool link) {
        // Moves the user's file aside to original-name and lets others read it. The other account
        // then puts a copy or a symbolic link at the old name, so the content matches the user's
        // file and only ownership or the link can tell them apart.
        const fs::path place = app / name;
        const fs::path original = folder.Path() / ("original-" + name);
        fs::remove(original);
        fs::rename(place, original);
        fs::permissions(original, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        const int planted = OtherAccount::Run([&] {
            std::error_code error;
            link ? fs::create_symlink(original, place, error) : (void)fs::copy_file(original, place, error);
            return error ? 1 : 0;
        });
        ASSERT_EQ(planted, 0) << "the other account could not plant " << place;
    };
    // The user owns app, so despite the sticky bit it may remove the other account's file before
    // moving its own back.
    auto restore = [&](const std::string& name) {
        fs::remove(app / name);
        fs::rename(folder.Path() / ("original-" + name), app / name);
    };
    const std::u16string xmlScript = u"$doc = Xml.CreateXmlDocument()";
    struct Case {
        const char* what;
        std::string name;
        bool link;
        std::u16string script;
        std::u16string text; // what the report holds
        uint32_t icon;
        std::string notCopied; // the file that must not be beside the program
    };
    // A refused runner stops the build with an error and no program; a refused module or library
    // still leaves a program, but gives a warning and is absent from out.
    const Case cases[] = {
        {"the runner", "vantrell.bin", false, u"$a = 1",
         u"Failed to make an EXE: " + Utf8ToWide((app / "vantrell.bin").string() + foreign),
         Platform::MB_ICONERROR, "report.larkwheel.exe"},
        {"a link to the runner", "vantrell.bin", true, u"$a = 1",
         u"Failed to make an EXE: " + Utf8ToWide((app / "vantrell.bin").string()) +
             u" is reached through the link",
         Platform::MB_ICONERROR, "report.larkwheel.exe"},
        {"a family's module", "larkwheel-xml.so", false, xmlScript,
         u"\r\nFile 'larkwheel-xml.so' failed to copy: " +
             Utf8ToWide((app / "larkwheel-xml.so").string() + foreign),
         Platform::MB_ICONWARNING, "larkwheel-xml.so"},
        {"a library of a module", library, false, xmlScript,
         u"\r\nFile '" + Utf8ToWide(library) + u"' failed to copy: " +
             Utf8ToWide((app / library).string() + foreign),
         Platform::MB_ICONWARNING, library},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(folder.Path() / "out");
        fs::create_directories(folder.Path() / "out");
        // A library not already in app is copied there from where ModuleLibraries found it, so
        // plant has a file of the user's to move aside.
        if (!fs::exists(app / test.name)) {
            fs::copy_file(xmlLibraries.front(), app / test.name); // the user's own copy, first
        }
        plant(test.name, test.link);
        MakeExeReport report =
            MakeExecutable(test.script, LibrariesOf(test.script), appFolder, Utf8ToWide(exe));
        // The report is searched rather than compared, since the expected failure line sits among
        // others.
        EXPECT_NE(report.text.find(test.text), std::u16string::npos)
            << Larkwheel::Helper::WideToUtf8(report.text);
        EXPECT_EQ(report.icon, test.icon);
        EXPECT_FALSE(fs::exists(folder.Path() / "out" / test.notCopied)) << test.notCopied;
        // Putting the user's file back lets the next case find the runner and modules where the
        // fixture left them.
        restore(test.name);
    }
}

// Another account puts its own file, again and again, where the user has none in a shared application
// folder (the runner, a module or a module's library) and takes it away again. A file that is not
// there is refused rather than left to the copy, and what is copied is the file examined: the other
// account's file never goes beside a made program.
TEST_F(MakeExe, WhatComesAndGoesInASharedApplicationFolderIsNeverCopied) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // Each case repeats the build this many times while the other account keeps changing the
    // folder, to catch a file that appears between two steps of the copy.
    constexpr int kAttempts = 200;
    const fs::path app = folder.Path() / "app";
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(app, fs::perms::all | fs::perms::sticky_bit); // as /tmp
    // The planted file carries a marker text, so finding the marker in out shows that the other
    // account's bytes were copied.
    const std::string marker = "planted by another account";
    const fs::path planted = folder.Path() / "planted";
    WriteBytes(planted, marker);
    fs::permissions(planted, fs::perms(0755));
    const std::u16string zipScript = u"$z = Zip.CompressSingleFile(\"a\", \"b.zip\")";
    const std::vector<std::string> zipLibraries =
        Larkwheel::Library::ModuleLibraries((app / "larkwheel-zip.so").string());
    ASSERT_FALSE(zipLibraries.empty());
    const std::string library = fs::path(zipLibraries.front()).filename().string();
    struct Case {
        const char* what;
        std::string name;
        std::u16string script;
        std::string copy; // where the made program would have it
    };
    const Case cases[] = {
        {"the runner", "vantrell.bin", u"$a = 1", "report.larkwheel.exe"},
        {"a family's module", "larkwheel-zip.so", zipScript, "larkwheel-zip.so"},
        {"a library of a module", library, zipScript, library},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Removing the user's own file leaves the name to the other account alone, so any file at
        // that name during a build is theirs.
        fs::remove(app / test.name);
        // theirs is a hidden name in app that the other account owns; place is made a hard link to
        // it.
        const std::string theirs = (app / ("." + test.name + ".theirs")).string();
        const std::string place = (app / test.name).string();
        OtherAccount::Loop other(
            [&] {
                std::error_code ignored;
                fs::copy_file(planted, theirs, ignored);
            },
            [&] {
                // The hard link makes place name the other account's file for a moment, and unlink
                // removes it again at once, so the name keeps appearing and vanishing.
                if (link(theirs.c_str(), place.c_str()) == 0) {
                    unlink(place.c_str());
                }
            });
        ASSERT_TRUE(other.Started());
        int copied = 0;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            fs::remove_all(folder.Path() / "out");
            fs::create_directories(folder.Path() / "out");
            MakeExecutable(test.script, LibrariesOf(test.script), appFolder, Utf8ToWide(exe));
            const fs::path copy = folder.Path() / "out" / test.copy;
            // An attempt counts only when the copy exists and holds the marker; a refused or
            // missing file adds nothing.
            copied += fs::exists(copy) && ReadBytes(copy).find(marker) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(copied, 0) << "the other account's file was copied";
        // The shipped file is copied back when the build has one, so later cases find the runner
        // and zip module in app again; a library that came from elsewhere is not restored.
        const fs::path shipped = fs::path(LARKWHEEL_BINARY_DIR "/bin") / test.name;
        if (fs::exists(shipped)) {
            fs::copy_file(shipped, app / test.name, fs::copy_options::overwrite_existing);
        }
    }
}

} // namespace
