// Made programs whose scripts call the families that the runner loads from modules beside itself.
#include "MadeProgram.h"
#include "helpers/TextConversion.h"
#include "peers/FamilyScripts.h"
#include "platform/ProcessLimits.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;
using RunnerTest::BoxLine;
using RunnerTest::MadeProgram;

namespace {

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

// A made program maps the module of a family, and the libraries that module needs, only when its
// script calls into the family: the check opens it, before any line runs.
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
        MadeProgram program = MadeProgram::WithScript(test.script);
        MadeProgram::Run run = program.Start({}, {{"LD_DEBUG", "files"}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.boxes.empty());
        for (const std::string& file : test.mapped) {
            EXPECT_NE(run.errorOutput.find(
                          "file=" +
                          (file.rfind("larkwheel-", 0) == 0 ? program.Folder().string() + "/" : "") + file),
                      std::string::npos)
                << file;
        }
        for (const std::string& file : test.notMapped) {
            EXPECT_EQ(run.errorOutput.find("/" + file), std::string::npos) << file;
            EXPECT_EQ(run.errorOutput.find("file=" + file), std::string::npos) << file;
        }
    }
}

// The shared libraries the loader mapped, by the names it looked them up by (LD_DEBUG=files).
std::set<std::string> MappedLibraries(const std::string& loaderOutput) {
    std::set<std::string> names;
    const std::regex mapped("file=([^ ]+) \\[0\\];");
    for (std::sregex_iterator match(loaderOutput.begin(), loaderOutput.end(), mapped), end; match != end;
         ++match) {
        names.insert(fs::path((*match)[1].str()).filename().string());
    }
    return names;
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
        const bool base = name == "libc.so.6" || name == "libm.so.6" || name == "libgcc_s.so.1";
        const bool sanitizers = name.rfind("libstdc++", 0) == 0 || name.rfind("libasan", 0) == 0 ||
                                name.rfind("libubsan", 0) == 0;
        EXPECT_TRUE(base || (Platform::kAddressSanitizerBuild && sanitizers)) << name;
    }
}

// The module beside a made program is missing or is not the family's: the call fails with the
// reason, as the loader gives it, and the program ends normally.
TEST(FamilyModules, AMissingOrWrongModuleFailsTheCallWithTheReason) {
    // A shared library of the system, which has no entry point of a module.
    fs::path systemLibrary;
    for (const fs::path& library : RunnerTest::RunnerManifest()) {
        if (library.filename().string().rfind("larkwheel-", 0) != 0) {
            systemLibrary = library;
        }
    }
    ASSERT_FALSE(systemLibrary.empty());
    struct Case {
        const char* name;
        std::function<void(const fs::path& module)> damage;
        std::string reason; // after "<module path>: "
    };
    const Case cases[] = {
        {"missing", [](const fs::path& module) { fs::remove(module); },
         "cannot open shared object file: No such file or directory"},
        {"no shared object", [](const fs::path& module) { std::ofstream(module) << std::string(4096, 'x'); },
         "invalid ELF header"},
        {"no entry point",
         [&](const fs::path& module) {
             fs::copy_file(systemLibrary, module, fs::copy_options::overwrite_existing);
         },
         "undefined symbol: LarkwheelFamilyBodies"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MadeProgram program =
            MadeProgram::WithScript(u"$packed = Zip.CompressSingleFile(\"a\", \"b.zip\")\r\n");
        const fs::path module = program.Folder() / "larkwheel-zip.so";
        test.damage(module);
        MadeProgram::Run run = program.Start();
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.boxes.size(), 1u);
        const std::string expected =
            BoxLine("Larkwheel", "error",
                    "Zip.CompressSingleFile: the module of the Zip functions could not be "
                    "loaded: " +
                        module.string() + ": ");
        EXPECT_EQ(run.boxes[0].rfind(expected, 0), 0u) << run.boxes[0];
        EXPECT_NE(run.boxes[0].find(test.reason), std::string::npos) << run.boxes[0];
    }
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
