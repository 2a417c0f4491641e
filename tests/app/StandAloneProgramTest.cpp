// A made program runs on a machine that has nothing but the base system: every library it needs
// beyond the C and C++ runtimes and the loader is linked into the runner or lies beside it, and
// only what its script uses lies beside it.
#include "app/common/ScriptLibrary.h"
#include "app/editor/MakeExe.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "peers/LoopbackPeers.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/processes/LoadedLibraries.h"
#include "platform/processes/ProcessLimits.h"
#include "support/EndWithoutProc.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

// What every Debian system has: the C runtime with the loader, and the C++ runtime.
const std::set<std::string> kBaseSystem = {
    "ld-linux-x86-64.so.2", "libc.so.6",  "libm.so.6",      "libmvec.so.1",  "libdl.so.2",
    "libpthread.so.0",      "librt.so.1", "libstdc++.so.6", "libgcc_s.so.1",
};

// The sanitizers' runtimes, which every program of a sanitizer build needs: that build's base
// system has them too.
bool IsSanitizerRuntime(const std::string& name) {
    return Platform::kAddressSanitizerBuild &&
           (name.rfind("libasan.so.", 0) == 0 || name.rfind("libubsan.so.", 0) == 0);
}

bool IsBaseSystem(const std::string& name) {
    return kBaseSystem.count(name) != 0 || IsSanitizerRuntime(name);
}

// The entries of one kind of an ELF file's dynamic section ("NEEDED", "RPATH", "RUNPATH") and its
// program interpreter, as readelf shows them.
struct ElfLinks {
    std::vector<std::string> needed;
    std::vector<std::string> rpath;
    std::vector<std::string> runpath;
    std::string interpreter;

    static ElfLinks Of(const fs::path& file) {
        ElfLinks links;
        std::string text =
            ShellCommand::Run("readelf --wide --dynamic --program-headers '" + file.string() + "'").output;
        static const std::regex entry(R"(\((NEEDED|RPATH|RUNPATH)\)\s+[^\[]*\[([^\]]*)\])");
        for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) {
            const std::string kind = (*it)[1];
            (kind == "NEEDED"  ? links.needed
             : kind == "RPATH" ? links.rpath
                               : links.runpath)
                .push_back((*it)[2]);
        }
        std::smatch interpreter;
        if (std::regex_search(text, interpreter, std::regex(R"(program interpreter: ([^\]]+)\])"))) {
            links.interpreter = interpreter[1];
        }
        return links;
    }
};

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// Makes programs the way the Tools menu does: from the runner and the modules in the build's
// program folder, which is the application folder of the program run from the build.
class StandAloneProgram : public testing::Test {
protected:
    StandAloneProgram() { InstallScriptLibrary(); }

    MakeExeReport Make(const std::string& script, const fs::path& exe) {
        const std::u16string text = Utf8ToWide(script);
        Larkwheel::LarkwheelParser parser;
        parser.Parse(text);
        return MakeExecutable(text, parser.GetDependencyDlls(), Utf8ToWide(LARKWHEEL_BINARY_DIR "/bin/"),
                              Utf8ToWide(exe.string()));
    }

    TempFolder folder;
};

TEST_F(StandAloneProgram, NeedsOnlyWhatLiesBesideItAndTheBaseSystem) {
    const fs::path out = folder.Path() / "out";
    fs::create_directories(out);
    const fs::path exe = out / "mailer.exe";
    MakeExeReport report = Make("$smtp = Email.CreateSecureSmtpClient(\"127.0.0.1\", 465, SECURE_SSL)", exe);
    EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION) << WideToUtf8(report.text);

    std::set<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        if (entry.path() != exe) {
            beside.insert(entry.path().filename().string());
        }
    }
    ASSERT_FALSE(beside.empty());
    EXPECT_TRUE(beside.count("libssl.so.3")) << "the script's own TLS libraries";
    for (const std::string& library : beside) {
        EXPECT_NE(report.text.find(Utf8ToWide("\r\nFile '" + library + "' copied")), std::u16string::npos)
            << library << " is not in the report:\n"
            << WideToUtf8(report.text);
    }

    // Nothing makes the loader search the program's folder, which others may be able to write to:
    // the program opens the modules and their libraries by their full paths.
    ElfLinks program = ElfLinks::Of(exe);
    EXPECT_TRUE(program.rpath.empty());
    EXPECT_TRUE(program.runpath.empty());
    EXPECT_TRUE(kBaseSystem.count(fs::path(program.interpreter).filename().string())) << program.interpreter;
    ASSERT_FALSE(program.needed.empty());
    std::map<std::string, ElfLinks> files = {{exe.filename().string(), program}};
    for (const std::string& library : beside) {
        files[library] = ElfLinks::Of(out / library);
        EXPECT_TRUE(files[library].rpath.empty()) << library;
        EXPECT_TRUE(files[library].runpath.empty()) << library;
    }
    for (const auto& [file, links] : files) {
        for (const std::string& needed : links.needed) {
            EXPECT_TRUE(beside.count(needed) || IsBaseSystem(needed))
                << file << " needs " << needed
                << ", which is neither beside the program nor in the base system";
        }
    }
}

// The programs that open the families' modules, and the modules, give the loader no folder of
// their own to search (no run path): it finds what they need in the system's folders, and the
// modules' libraries are opened by their full paths.
TEST(ShippedPrograms, HaveNoRunPath) {
    for (const char* file :
         {"vantrell.bin", "larkwheel-job", "larkwheel", "larkwheel-email.so", "larkwheel-ftp.so",
          "larkwheel-web.so", "larkwheel-zip.so", "larkwheel-xml.so"}) {
        SCOPED_TRACE(file);
        ElfLinks links = ElfLinks::Of(fs::path(LARKWHEEL_BINARY_DIR) / "bin" / file);
        EXPECT_FALSE(links.needed.empty());
        EXPECT_TRUE(links.rpath.empty());
        EXPECT_TRUE(links.runpath.empty());
    }
}

// Runs the made program in a root that holds nothing but the program's folder, the base system's
// libraries and the loader, with or without /proc.
class EmptyRoot {
public:
    explicit EmptyRoot(const fs::path& root) : root_(root) {
        // The base system's libraries lie where the loader looks for them: beside the C runtime.
        const fs::path libc = Platform::LoadedLibraryPath("libc.so.6");
        for (const fs::directory_entry& entry : fs::directory_iterator(libc.parent_path())) {
            if (IsBaseSystem(entry.path().filename().string())) {
                CopyIn(entry.path());
            }
        }
        fs::create_directories(root_ / "proc");
    }

    // Copies a file of this system to the same path inside the root.
    void CopyIn(const fs::path& file) {
        fs::create_directories(root_ / file.relative_path().parent_path());
        fs::copy_file(file, root_ / file.relative_path(), fs::copy_options::overwrite_existing);
    }

    // Why the root cannot be entered here, or "": root makes a mount namespace of its own, other
    // users a user namespace with one.
    static std::string Unavailable() {
        return std::system((Namespaces() + " true >/dev/null 2>&1").c_str()) == 0
                   ? ""
                   : "'" + Namespaces() + "' is not allowed here (a container without the right to mount?)";
    }

    // Starts the program (a path inside the root) with only these variables; answers the exit code.
    int Run(const std::string& program, const std::vector<std::string>& environment, const fs::path& output,
            bool withProc = true) {
        WritableByTheOwnerAlone();
        const std::string mountProc = withProc ? "mount --rbind /proc \"$0/proc\" && " : "";
        std::string command = Namespaces() + " sh -c '" + mountProc + "exec env -i \"$@\"' " + Quoted(root_);
        for (const std::string& variable : environment) {
            command += " " + variable;
        }
        command +=
            " \"$(command -v chroot)\" " + Quoted(root_) + " " + program + " >" + Quoted(output) + " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // The root has no group database, so a group the umask let write what the test made there could
    // not be told to be the owner's alone: the program would load nothing from there.
    void WritableByTheOwnerAlone() {
        const fs::perms othersWrite = fs::perms::group_write | fs::perms::others_write;
        fs::permissions(root_, othersWrite, fs::perm_options::remove);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
            if (!entry.is_symlink()) {
                fs::permissions(entry.path(), othersWrite, fs::perm_options::remove);
            }
        }
    }

    static std::string Namespaces() {
        return geteuid() == 0 ? "unshare --mount" : "unshare --user --map-root-user --mount";
    }

    fs::path root_;
};

TEST_F(StandAloneProgram, RunsInAnEmptyRootWithOnlyTheBaseSystem) {
    if (std::string why = EmptyRoot::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    using namespace Larkwheel::Testing;
    SmtpPeer peer({SmtpSecurity::StartTls, "tester", "secret"});
    const fs::path root = folder.Path() / "root";
    EmptyRoot emptyRoot(root);
    const TestCertificates& certificates = TestCertificates::Get();
    fs::create_directories(root / "data");
    fs::copy_file(certificates.caFile, root / "data/ca.pem");
    std::ofstream(root / "data/jobs.xml") << "<jobs><job name=\"Grüne Wiese\">nightly</job></jobs>";

    fs::create_directories(root / "app");
    MakeExeReport report = Make(R"(
$doc = Xml.OpenXmlDocument("/data/jobs.xml")
$job = Xml.SelectSingleNode(Xml.GetRootNode($doc), "jobs/job")
$name = String.ToUpper(Xml.GetAttribute($job, "name")) // ASCII letters only, as on Windows
Xml.DestroyXmlDocument($doc)
$when = "old"
If (DateTime.GetYear(DateTime.GetCurrentDateTime()) > 2020) {
    $when = "current"
}
File.WriteUTF8("/data/report.txt", $name + " " + $when)
$zip = Zip.CreateZipArchive("/data/report.zip")
Zip.AddFileToZipArchive($zip, "/data/report.txt")
Zip.FinalizeZipArchive($zip)
Zip.Decompress("/data/report.zip", "/data/back")
$client = Email.CreateSecureSmtpClient("127.0.0.1", )" +
                                    std::to_string(peer.Port()) +
                                    R"(, SECURE_TLS, "tester", "secret")
$message = Email.CreateEmailMessage()
$message:Subject = File.ReadUTF8("/data/back/report.txt")
$message:MessageBody = "made"
$message:FromEmailAddress = "robot@example.com"
$message:ToEmailAddress = "ops@example.com"
Email.SendEmail($message, $client)
Email.DestroySmtpClient($client)
)",
                                root / "app/report.exe");
    ASSERT_NE(report.icon, Platform::MB_ICONERROR) << WideToUtf8(report.text);
    emptyRoot.CopyIn(ElfLinks::Of(root / "app/report.exe").interpreter); // the loader

    const fs::path output = folder.Path() / "output.txt";
    const int exitCode = emptyRoot.Run(
        "/app/report.exe",
        {"SSL_CERT_FILE=/data/ca.pem", "LARKWHEEL_MSGBOX_LOG=/data/boxes.log", "ASAN_OPTIONS=detect_leaks=0"},
        output);
    EXPECT_EQ(exitCode, 0) << TempFolder::Read(output.string());
    EXPECT_EQ(TempFolder::Read((root / "data/boxes.log").string()), "") << "the script ended with an error";
    EXPECT_EQ(TempFolder::Read((root / "data/report.txt").string()), "GRüNE WIESE current");
    EXPECT_EQ(TempFolder::Read((root / "data/back/report.txt").string()), "GRüNE WIESE current");

    const std::vector<SpooledMessage> messages = peer.Messages(1);
    ASSERT_EQ(messages.size(), 1u) << TempFolder::Read(output.string());
    EXPECT_TRUE(messages[0].overTls);
    EXPECT_EQ(messages[0].authenticatedUser, "tester");
    EXPECT_EQ(messages[0].subject, "GRüNE WIESE current");
    EXPECT_EQ(messages[0].body.substr(0, 4), "made");
}

// A script that only says hello with a message box and a script over XML, each made into a program
// of its own and run in an empty root without /proc: the first carries nothing beside it, the
// second the Xml family's module and the libraries it needs, and nothing else.
TEST_F(StandAloneProgram, CarriesOnlyWhatItsScriptUsesAndRunsInAnEmptyRootWithoutProc) {
    if (std::string why = EmptyRoot::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const fs::path root = folder.Path() / "root";
    EmptyRoot emptyRoot(root);
    fs::create_directories(root / "data");
    std::ofstream(root / "data/jobs.xml") << "<jobs><job name=\"Grüne Wiese\">nightly</job></jobs>";
    struct Case {
        const char* what;
        std::string script;
        std::set<std::string> beside; // the files beside the program, by name up to ".so"
        std::string boxes;
    };
    const Case cases[] = {
        {"hello",
         "MessageBox.ShowInfo(\"Hello from a made program\", \"Hello\")\r\n",
         {},
         "Hello\tinformation\tHello from a made program\n"},
        {"xml",
         "$doc = Xml.OpenXmlDocument(\"/data/jobs.xml\")\r\n"
         "$job = Xml.SelectSingleNode(Xml.GetRootNode($doc), \"jobs/job\")\r\n"
         "MessageBox.ShowInfo(Xml.GetAttribute($job, \"name\"), \"Jobs\")\r\n",
         {"larkwheel-xml", "libicudata", "libicuuc"},
         "Jobs\tinformation\tGrüne Wiese\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const fs::path out = root / test.what;
        fs::create_directories(out);
        MakeExeReport report = Make(test.script, out / "made.exe");
        EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION) << WideToUtf8(report.text);

        std::set<std::string> beside;
        uintmax_t size = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            size += entry.file_size();
            const std::string name = entry.path().filename().string();
            if (name != "made.exe") {
                beside.insert(name.substr(0, name.find(".so")));
                EXPECT_NE(report.text.find(Utf8ToWide("\r\nFile '" + name + "' copied")),
                          std::u16string::npos)
                    << name;
            }
        }
        EXPECT_EQ(beside, test.beside);
        if (test.beside.empty()) {
            EXPECT_EQ(report.text, u"EXE built successfully.");
            if (!Platform::kAddressSanitizerBuild) { // the sanitizers' runner is four times the size
                EXPECT_LE(size, 5u * 1024 * 1024) << "bytes in the made program's folder";
            }
        } else {
            EXPECT_NE(
                report.text.find(u"There are dependency DLLs required by the generated EXE,\r\nwhich were "
                                 u"copied to the destination folder."),
                std::u16string::npos)
                << WideToUtf8(report.text);
        }
        emptyRoot.CopyIn(ElfLinks::Of(out / "made.exe").interpreter); // the loader

        fs::remove(root / "data/boxes.log");
        const fs::path output = folder.Path() / "output.txt";
        const int exitCode = emptyRoot.Run(
            std::string("/") + test.what + "/made.exe",
            {"LARKWHEEL_MSGBOX_LOG=/data/boxes.log", "ASAN_OPTIONS=detect_leaks=0"}, output, false);
        ExpectCleanEndWithoutProc(exitCode, TempFolder::Read(output.string()));
        EXPECT_EQ(TempFolder::Read((root / "data/boxes.log").string()), test.boxes)
            << TempFolder::Read(output.string());
    }
}

} // namespace
