// Made programs whose scripts call the families that the runner loads from modules beside itself.
#include "MadeProgram.h"
#include "helpers/TextConversion.h"
#include "peers/FamilyScripts.h"
#include "platform/processes/ProcessLimits.h"
#include "support/MadeAccounts.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using RunnerTest::BoxLine;
using RunnerTest::MadeProgram;

namespace {

// The shared libraries the loader mapped, as it looked them up (LD_DEBUG=files): a full path for
// those opened by path, a bare name for those it searched for.
std::set<std::string> LookedUpLibraries(const std::string& loaderOutput) {
    std::set<std::string> names;
    const std::regex mapped("file=([^ ]+) \\[0\\];");
    for (std::sregex_iterator match(loaderOutput.begin(), loaderOutput.end(), mapped), end; match != end;
         ++match) {
        names.insert((*match)[1].str());
    }
    return names;
}

// The same by file name.
std::set<std::string> MappedLibraries(const std::string& loaderOutput) {
    std::set<std::string> names;
    for (const std::string& file : LookedUpLibraries(loaderOutput)) {
        names.insert(fs::path(file).filename().string());
    }
    return names;
}

// The libraries the C library loads for its name services (a lookup of groups and accounts, as the
// check of a folder a group may write makes) and those they need: the system's, which the loader
// finds in the system's folders.
std::set<std::string> NameServiceLibraries(const std::string& loaderOutput) {
    std::set<std::string> names;
    const std::regex loaded("file=([^ ]+) \\[0\\];  (dynamically loaded|needed) by ([^ ]+) \\[0\\]");
    for (std::sregex_iterator match(loaderOutput.begin(), loaderOutput.end(), loaded), end; match != end;
         ++match) {
        const std::string by = fs::path((*match)[3].str()).filename().string();
        if ((*match)[2] == "dynamically loaded" ? by == "libc.so.6" : names.count(by) != 0) {
            names.insert((*match)[1].str());
        }
    }
    return names;
}

// The libraries the loader may look for by name: the base system's, which it finds in the system's
// folders (and a sanitizer build's runtimes).
bool IsBaseLibrary(const std::string& name) {
    const bool sanitizers = name.rfind("libasan.so.", 0) == 0 || name.rfind("libubsan.so.", 0) == 0;
    return name == "libc.so.6" || name == "libm.so.6" || name == "libgcc_s.so.1" ||
           name == "libstdc++.so.6" || (Platform::kAddressSanitizerBuild && sanitizers);
}

TEST(FamilyModules, AScriptOfEachLoadedFamilyDoesItsWorkInAMadeProgram) {
    Larkwheel::Testing::FamilyScripts families;
    for (const Larkwheel::Testing::FamilyScript& family : families.Scripts()) {
        SCOPED_TRACE(family.family);
        MadeProgram program = MadeProgram::WithScript(Larkwheel::Helper::Utf8ToWide(family.script));
        MadeProgram::Run run = program.Start();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
        EXPECT_EQ(families.CheckEffect(family.family), "");
    }
}

// The files a program mapped, as its memory map (/proc/self/maps) names them.
std::set<std::string> MappedFiles(const std::string& maps) {
    std::set<std::string> files;
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        if (const size_t path = line.find(" /"); path != std::string::npos) {
            files.insert(line.substr(path + 1));
        }
    }
    return files;
}

// A made program maps the module of a family, and the libraries that module needs, only when its
// script calls into the family: the check opens it, before any line runs. It opens each of them by
// its full path, and loads the very file it examined (through its open descriptor, which is what
// the loader is told): the loader searches by name only for the base system's libraries, which no
// made program looks for in its own folder.
TEST(FamilyModules, AMadeProgramMapsOnlyTheModulesItsScriptCalls) {
    struct Case {
        const char16_t* script;
        std::vector<std::string> mapped;
        std::vector<std::string> notMapped;
    };
    const Case cases[] = {
        {u"$a = String.Trim(\" a \")\r\n",
         {},
         {"larkwheel-", "libPocoNet", "libPocoNetSSL", "libPocoCrypto", "libPocoZip", "libssl", "libcrypto",
          "libicu", "libxerces", "libcurl"}},
        {u"If (1 == 2) {\r\n$z = Zip.CompressSingleFile(\"a\", \"b.zip\")\r\n}\r\n",
         {"larkwheel-zip.so", "libPocoZip"},
         {"larkwheel-email.so", "larkwheel-ftp.so", "larkwheel-web.so", "libPocoNet", "libssl"}},
        {u"$p = Web.GetPage(\"http://127.0.0.1:1/\")\r\nError.ClearError()\r\n",
         {"larkwheel-web.so", "libPocoNet", "libssl"},
         {"larkwheel-zip.so", "larkwheel-email.so", "libPocoZip"}},
        {u"$document = Xml.CreateXmlDocument()\r\n",
         {"larkwheel-xml.so", "libicuuc"},
         {"larkwheel-zip.so", "larkwheel-web.so", "libPocoFoundation", "libxerces", "libcurl"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Larkwheel::Helper::WideToUtf8(test.script));
        TempFolder out;
        fs::permissions(out.Path(), fs::perms::all);
        const std::string maps = out / "maps.txt";
        // A child of the program copies its memory map once the check has opened what the script
        // needs ($PPID is the program, which started the shell).
        MadeProgram program = MadeProgram::WithScript(std::u16string(test.script) +
                                                      u"System.Run(\"/bin/sh\", \"-c cat</proc/$PPID/maps>" +
                                                      Larkwheel::Helper::Utf8ToWide(maps) + u"\")\r\n");
        MadeProgram::Run run = program.Start({}, {{"LD_DEBUG", "files"}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
        const std::set<std::string> mappedFiles = MappedFiles(TempFolder::Read(maps));
        for (const std::string& file : test.mapped) {
            EXPECT_TRUE(std::any_of(mappedFiles.begin(), mappedFiles.end(), [&](const std::string& path) {
                return path.find("/" + file) != std::string::npos;
            })) << file;
        }
        if (!test.mapped.empty()) {
            EXPECT_EQ(mappedFiles.count(program.Folder().string() + "/" + test.mapped.front()), 1u)
                << "the module beside the program";
        }
        const std::set<std::string> lookedUp = LookedUpLibraries(run.errorOutput);
        const std::set<std::string> nameServices = NameServiceLibraries(run.errorOutput);
        for (const std::string& file : lookedUp) {
            EXPECT_TRUE(file.front() == '/' || IsBaseLibrary(file) || nameServices.count(file) != 0)
                << file << " was looked for by name";
        }
        for (const std::string& file : test.notMapped) {
            EXPECT_EQ(run.errorOutput.find("/" + file), std::string::npos) << file;
            EXPECT_EQ(run.errorOutput.find("file=" + file), std::string::npos) << file;
        }
    }
}

// A script that calls no module starts a made program that maps the C library, the math library and
// the compiler's support library only: the C++ runtime is linked in and POCO is not needed (the
// sanitizer builds map the shared C++ runtime and their own libraries besides).
TEST(FamilyModules, AMadeProgramWhoseScriptCallsNoModuleMapsOnlyTheBaseLibraries) {
    MadeProgram program = MadeProgram::WithScript(u"$a = String.Trim(\" a \")\r\n");
    MadeProgram::Run run = program.Start({}, {{"LD_DEBUG", "files"}});
    EXPECT_EQ(run.exitCode, 0);
    const std::set<std::string> mapped = MappedLibraries(run.errorOutput);
    EXPECT_EQ(mapped.count("libc.so.6"), 1u) << run.errorOutput;
    for (const std::string& name : mapped) {
        const bool base = IsBaseLibrary(name) && name != "libstdc++.so.6";
        const bool sanitizers = name.rfind("libstdc++", 0) == 0 || name.rfind("libasan", 0) == 0 ||
                                name.rfind("libubsan", 0) == 0;
        EXPECT_TRUE(base || (Platform::kAddressSanitizerBuild && sanitizers)) << name;
    }
}

// The module beside a made program is missing, is not the family's or could have been changed by
// another account: the call fails with the reason, naming the file, and the program ends normally.
TEST(FamilyModules, AMissingWrongOrForeignModuleFailsTheCallWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& module)> damage;
        std::string reason; // after "<module path>"
    };
    const auto replace = [](const fs::path& module, const fs::path& with) {
        fs::copy_file(with, module, fs::copy_options::overwrite_existing);
    };
    const Case cases[] = {
        {"missing", [](const fs::path& module) { fs::remove(module); },
         " cannot be examined (No such file or directory)"},
        {"no shared object", [](const fs::path& module) { std::ofstream(module) << std::string(4096, 'x'); },
         ": invalid ELF header"},
        {"no entry point", [&](const fs::path& module) { replace(module, LARKWHEEL_PLANTED_CODE); },
         ": undefined symbol: LarkwheelFamilyBodies"},
        {"writable by others",
         [](const fs::path& module) {
             fs::permissions(module, fs::perms::others_write, fs::perm_options::add);
         },
         " may be written by others (mode 0757; to mend it: chmod o-w '"},
        {"in a folder others may change",
         [](const fs::path& module) {
             fs::permissions(module.parent_path(), fs::perms::others_all, fs::perm_options::add);
         },
         " lies in '"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MadeProgram program =
            MadeProgram::WithScript(u"$packed = Zip.CompressSingleFile(\"a\", \"b.zip\")\r\n");
        const fs::path module = program.Folder() / "larkwheel-zip.so";
        fs::permissions(module, fs::perms(0755));
        test.damage(module);
        MadeProgram::Run run = program.Start();
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.boxes.size(), 1u);
        const std::string expected =
            BoxLine("Larkwheel", "error",
                    "Zip.CompressSingleFile: the module of the Zip functions could not be "
                    "loaded: " +
                        module.string() + test.reason);
        EXPECT_EQ(run.boxes[0].rfind(expected, 0), 0u) << run.boxes[0];
    }
}

// Gives the folder and everything in it to the group, which may write them all (mode 0775), as a
// user's umask of 002 makes them.
void GiveToTheGroup(const fs::path& folder, gid_t group) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        ASSERT_EQ(chown(entry.path().c_str(), geteuid(), group), 0);
        fs::permissions(entry.path(), fs::perms(0775));
    }
    ASSERT_EQ(chown(folder.c_str(), geteuid(), group), 0);
    fs::permissions(folder, fs::perms(0775));
}

// A user with a group of their own and a umask of 002 makes a program whose folder and files that
// group may write: every family's module loads from there. Through a group another account is in,
// the call fails naming the group and the chmod that mends it.
TEST(FamilyModules, LoadFromAFolderOnlyTheOwnersOwnGroupMayWrite) {
    if (std::string why = MadeAccounts::Unavailable() + OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string me = getpwuid(geteuid())->pw_name;
    MadeAccounts::Group own("mo", me);
    MadeAccounts::Group shared("ms", me + "," + getpwuid(OtherAccount::Uid())->pw_name);
    ASSERT_TRUE(own.Made()) << own.Failure();
    ASSERT_TRUE(shared.Made()) << shared.Failure();
    Larkwheel::Testing::FamilyScripts families;
    for (const Larkwheel::Testing::FamilyScript& family : families.Scripts()) {
        SCOPED_TRACE(family.family);
        MadeProgram program = MadeProgram::WithScript(Larkwheel::Helper::Utf8ToWide(family.script));
        GiveToTheGroup(program.Folder(), own.Gid());
        MadeProgram::Run run = program.Start();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
        EXPECT_EQ(families.CheckEffect(family.family), "");
    }
    MadeProgram program = MadeProgram::WithScript(u"$packed = Zip.CompressSingleFile(\"a\", \"b.zip\")\r\n");
    GiveToTheGroup(program.Folder(), shared.Gid());
    MadeProgram::Run run = program.Start();
    EXPECT_EQ(run.exitCode, 0);
    const std::string folder = program.Folder().string();
    EXPECT_EQ(run.boxes,
              std::vector<std::string>{BoxLine(
                  "Larkwheel", "error",
                  "Zip.CompressSingleFile: the module of the Zip functions could not be loaded: " + folder +
                      "/larkwheel-zip.so lies in '" + folder + "', which may be changed by the group '" +
                      shared.Name() + "', not the owner's alone (mode 0775; to mend it: chmod g-w '" +
                      folder + "')")});
}

// A module of another family in the place of the Zip module has no body for the call.
TEST(FamilyModules, AModuleOfAnotherFamilyHasNoBodyForTheCall) {
    MadeProgram program = MadeProgram::WithScript(u"$packed = Zip.CompressSingleFile(\"a\", \"b.zip\")\r\n");
    fs::copy_file(program.Folder() / "larkwheel-ftp.so", program.Folder() / "larkwheel-zip.so",
                  fs::copy_options::overwrite_existing);
    MadeProgram::Run run = program.Start();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.boxes,
              std::vector<std::string>{
                  BoxLine("Larkwheel", "error",
                          "Zip.CompressSingleFile: the module of the Zip functions lacks this function; it "
                          "belongs to another version of the program.")});
}

} // namespace
