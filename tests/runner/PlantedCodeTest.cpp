// A made program in a folder others may write to, such as the system's temporary folder: a second
// account plants code beside it, in the place of a family's module, of a library a module needs or
// of a library of the base system. None of it runs as the program's user. Nor does the program write
// its log through what that account puts at the log's name.
#include "MadeProgram.h"
#include "platform/settings/ResourceFile.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PlantedCode : public testing::Test {
protected:
    void SetUp() override {
        if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        // The other account passes through the test's folder, whatever the umask made it.
        fs::permissions(folder.Path(), fs::perms(0711));
        fs::create_directories(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit); // as /tmp
        // Where the other account can read the code it plants, wherever the build put it.
        fs::copy_file(LARKWHEEL_PLANTED_CODE, plantedCode);
        fs::permissions(plantedCode, fs::perms(0755));
        fs::copy_file(RunnerTest::ShippedRunner(), program);
        const std::string script = "$document = Xml.CreateXmlDocument()\r\n"
                                   "MessageBox.ShowInfo(\"done\", \"Report\")\r\n";
        ASSERT_TRUE(Platform::ReplaceResources(
            program, {Platform::Resource{u"LARKWHEEL", 130, 1033, script + std::string(1, '\0')}}));
    }

    // The user's own copy of the Xml family's module beside the program.
    void CopyOwnModule() { fs::copy_file(ShippedModule(), shared / "larkwheel-xml.so"); }

    static fs::path ShippedModule() { return RunnerTest::ShippedRunner().parent_path() / "larkwheel-xml.so"; }

    // The other account puts the planted code under that name beside the program (or a link to
    // `linkTarget`).
    void Plant(const std::string& name, const fs::path& linkTarget = {}) {
        const fs::path place = shared / name;
        const int planted = OtherAccount::Run([&] {
            std::error_code error;
            if (linkTarget.empty()) {
                fs::copy_file(plantedCode, place, error);
            } else {
                fs::create_symlink(linkTarget, place, error);
            }
            return error ? 1 : 0;
        });
        ASSERT_EQ(planted, 0) << "the other account could not plant " << place;
    }

    // The names of the libraries the Xml family's module lists.
    static std::vector<std::string> XmlModuleLibraries() {
        std::vector<std::string> names;
        std::istringstream list(
            Platform::FindResource(ShippedModule(), u"LIBRARIES", 1).value_or(std::string()));
        for (std::string line; std::getline(list, line);) {
            names.push_back(fs::path(line).filename().string());
        }
        return names;
    }

    // Runs the program as the user; answers its message boxes.
    std::vector<std::string> RunProgram() {
        const fs::path boxLog = folder.Path() / "boxes.txt";
        fs::remove(boxLog);
        RunnerTest::ProcessResult result = RunnerTest::RunProcess(program.string(), {},
                                                                  {{"LARKWHEEL_MSGBOX_LOG", boxLog.string()},
                                                                   {"LARKWHEEL_PLANTED_MARK", mark.string()},
                                                                   {"DISPLAY", ""},
                                                                   {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
        EXPECT_FALSE(result.timedOut);
        errorOutput = result.errorOutput;
        std::vector<std::string> boxes;
        std::istringstream lines(TempFolder::Read(boxLog.string()));
        for (std::string line; std::getline(lines, line);) {
            boxes.push_back(line);
        }
        return boxes;
    }

    TempFolder folder;
    fs::path shared = folder.Path() / "shared";
    fs::path program = shared / "report";
    fs::path mark = folder.Path() / "ran.txt";
    std::string errorOutput; // of the last run
    fs::path plantedCode = folder.Path() / "planted.so";
};

TEST_F(PlantedCode, BesideAMadeProgramInASharedFolderIsRefusedAndNeverRuns) {
    const std::string foreign = "belongs to another user (uid " + std::to_string(OtherAccount::Uid()) + ")";
    const std::string done = RunnerTest::BoxLine("Report", "information", "done");
    const std::string failed = "Xml.CreateXmlDocument: the module of the Xml functions could not be loaded: ";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> boxes; // each the start of the box's line
        std::string reason;             // in the last box
    };
    const Case cases[] = {
        {"a module where the user has none",
         [&] { Plant("larkwheel-xml.so"); },
         {done, RunnerTest::BoxLine("Larkwheel", "error",
                                    failed + (shared / "larkwheel-xml.so").string() + " " + foreign)},
         foreign},
        {"a link to the shipped module",
         [&] { Plant("larkwheel-xml.so", ShippedModule()); },
         {done, RunnerTest::BoxLine(
                    "Larkwheel", "error",
                    failed + (shared / "larkwheel-xml.so").string() + " is reached through the link '" +
                        (shared / "larkwheel-xml.so").string() + "', which another user owns")},
         "(uid " + std::to_string(OtherAccount::Uid()) + ")"},
        {"the libraries of the user's own module",
         [&] {
             CopyOwnModule();
             const std::vector<std::string> libraries = XmlModuleLibraries();
             ASSERT_FALSE(libraries.empty());
             for (const std::string& library : libraries) {
                 Plant(library);
             }
         },
         {done, RunnerTest::BoxLine("Larkwheel", "error", failed + shared.string() + "/lib")},
         " " + foreign},
        {"the base system's libraries, which the program and the module need",
         [&] {
             CopyOwnModule();
             for (const char* library : {"libc.so.6", "libm.so.6", "libgcc_s.so.1", "libstdc++.so.6"}) {
                 Plant(library);
             }
         },
         {done},
         ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(shared)) {
            if (entry.path() != program) {
                fs::remove(entry.path());
            }
        }
        fs::remove(mark);
        test.arrange();
        const std::vector<std::string> boxes = RunProgram();
        ASSERT_EQ(boxes.size(), test.boxes.size()) << (boxes.empty() ? "" : boxes.back());
        for (size_t index = 0; index < boxes.size(); ++index) {
            EXPECT_EQ(boxes[index].rfind(test.boxes[index], 0), 0u) << boxes[index];
        }
        EXPECT_NE(boxes.back().find(test.reason), std::string::npos) << boxes.back();
        EXPECT_FALSE(fs::exists(mark)) << "planted code ran: " << TempFolder::Read(mark.string());
    }
}

// The made program logs each call beside itself, in report.log. What the other account puts at that
// name first is never written: its file (which it would read) and a FIFO (which would hold the
// program up for good, or pass the entries to the account reading it). The program runs its script
// as ever and tells why the log is not written on standard error.
TEST_F(PlantedCode, AtAMadeProgramsLogNameIsNeverWrittenNorWaitedFor) {
    const fs::path log = shared / "report.log";
    const std::string notWritten = "The log is not written: " + log.string() + " ";
    // Each writable by all, whatever the umask.
    auto makeFile = [&] {
        const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        return file >= 0 && fchmod(file, 0666) == 0 && close(file) == 0 ? 0 : 1;
    };
    auto makeFifo = [&] { return mkfifo(log.c_str(), 0666) == 0 && chmod(log.c_str(), 0666) == 0 ? 0 : 1; };
    // A link to a file of the user's, which the entries would reach through it.
    const fs::path secret = folder.Path() / "secret.txt";
    std::ofstream(secret) << "kept";
    auto makeLink = [&] { return symlink(secret.c_str(), log.c_str()) == 0 ? 0 : 1; };
    auto makeFolder = [&] { return mkdir(log.c_str(), 0777) == 0 && chmod(log.c_str(), 0777) == 0 ? 0 : 1; };
    // Only root makes a device; the other account is given it.
    auto makeDevice = [&] {
        return mknod(log.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                       lchown(log.c_str(), OtherAccount::Uid(), OtherAccount::Gid()) == 0
                   ? 0
                   : 1;
    };
    struct Case {
        const char* what;
        std::function<int()> plant; // as the other account
        fs::file_type type;
        bool read; // the FIFO is held open for reading
        std::string reason;
        bool byRoot = false; // planted by root rather than by the other account
    };
    const Case cases[] = {
        {"another account's file", makeFile, fs::file_type::regular, false,
         "belongs to another user (uid " + std::to_string(OtherAccount::Uid()) + ")."},
        {"a FIFO no one reads", makeFifo, fs::file_type::fifo, false, "is not a regular file."},
        {"a FIFO another reads", makeFifo, fs::file_type::fifo, true, "is not a regular file."},
        {"a link to the user's file", makeLink, fs::file_type::symlink, false, "is a symbolic link."},
        {"a folder", makeFolder, fs::file_type::directory, false, "is a folder."},
        {"a device", makeDevice, fs::file_type::character, false, "is not a regular file.", true},
    };
    CopyOwnModule();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove(log);
        ASSERT_EQ(test.byRoot ? test.plant() : OtherAccount::Run(test.plant), 0)
            << "the other account could not plant " << log;
        const int reader = test.read ? open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(RunProgram(),
                  std::vector<std::string>{RunnerTest::BoxLine("Report", "information", "done")});
        EXPECT_NE(errorOutput.find(notWritten + test.reason), std::string::npos) << errorOutput;
        EXPECT_EQ(fs::symlink_status(log).type(), test.type);
        if (fs::is_regular_file(fs::symlink_status(log))) {
            EXPECT_EQ(fs::file_size(log), 0u) << TempFolder::Read(log.string());
        }
        EXPECT_EQ(TempFolder::Read(secret.string()), "kept");
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0) << "an entry went to the reader";
            close(reader);
        }
    }
}

} // namespace
