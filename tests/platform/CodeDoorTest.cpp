// The door through which the programs start programs of their own choosing and load code: nothing
// another account could have put there passes it, and a refusal names the file and the reason.
// What a script asks to run (System.Run) goes by it as the script's author chose.
#include "platform/processes/LoadableModule.h"
#include "platform/processes/Process.h"
#include "platform/processes/ProcessShellOpen.h"
#include "platform/system/LastError.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CodeDoor : public testing::Test {
protected:
    void SetUp() override {
        if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }

    // A program that leaves a mark when it runs, handed to the other account.
    std::string TheirProgram(const std::string& name) {
        const fs::path program = folder.Path() / "bin" / name;
        fs::create_directories(program.parent_path());
        std::ofstream(program) << "#!/bin/sh\necho ran >> '" << mark.string() << "'\n";
        fs::permissions(program, fs::perms(0755));
        HandOver(program);
        return program.string();
    }

    static void HandOver(const fs::path& file) {
        ASSERT_EQ(lchown(file.c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
    }

    bool Ran() { return fs::exists(mark); }

    TempFolder folder;
    fs::path mark = folder.Path() / "ran.txt";
    std::string theirs = " belongs to another user (uid " + std::to_string(OtherAccount::Uid()) + ")";
};

TEST_F(CodeDoor, ProgramsOfTheSystemsOwnChoosingStartOnlyWhenNoOneElseCouldHavePlacedThem) {
    const std::string program = TheirProgram("helper");
    std::string refusal;
    EXPECT_EQ(Platform::StartOwnProgram(program, {}, "", refusal), -1);
    EXPECT_EQ(Platform::GetLastError(), Platform::kErrorAccessDenied);
    EXPECT_EQ(refusal, program + theirs);
    EXPECT_EQ(Platform::StartOwnProgramGroup(program, {}, "", refusal), -1);
    EXPECT_EQ(refusal, program + theirs);

    // The desktop's opener found on PATH is the system's choice too; the document is the script's.
    TheirProgram("xdg-open");
    const std::string path = std::getenv("PATH");
    setenv("PATH", (folder.Path() / "bin").c_str(), 1);
    const std::string document = folder.Write("notes.txt", "text");
    const bool opened = Platform::ShellOpen(document, "", "", true, refusal);
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(refusal, (folder.Path() / "bin" / "xdg-open").string() + theirs);
    EXPECT_FALSE(Ran());

    // What a script asks to run is started as its author chose.
    const Platform::ProcessId asked = Platform::StartProcess(program, {}, "");
    ASSERT_GT(asked, 0);
    EXPECT_EQ(Platform::WaitForProcess(asked), 0);
    EXPECT_TRUE(Ran());
}

// The opener starts the program that opens the document by its name: it looks for it only in the
// folders of the PATH where no one else can put a program.
TEST_F(CodeDoor, TheOpenerLooksForProgramsOnlyWhereNoOneElseCanPutThem) {
    fs::permissions(folder.Path(), fs::perms(0755));
    const fs::path own = folder.Path() / "own";
    const fs::path sticky = folder.Path() / "sticky";
    const fs::path open = folder.Path() / "open";
    for (const fs::path& made : {own, sticky, open}) {
        fs::create_directories(made);
        fs::permissions(made, fs::perms(0755));
    }
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(open, fs::perms::all);
    const fs::path seen = folder.Path() / "path.txt";
    std::ofstream(own / "xdg-open") << "#!/bin/sh\nprintf %s \"$PATH\" > '" << seen.string() << "'\n";
    fs::permissions(own / "xdg-open", fs::perms(0755));

    const std::string path = std::getenv("PATH");
    const std::string given = sticky.string() + ":" + open.string() + ":" + own.string() +
                              "::relative:" + folder.Path().string() + "/missing:/usr/bin";
    setenv("PATH", given.c_str(), 1);
    std::string refusal;
    const bool opened = Platform::ShellOpen("https://example.org", "", "", true, refusal);
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(opened) << refusal;
    EXPECT_EQ(TempFolder::Read(seen.string()), own.string() + ":/usr/bin");
}

TEST_F(CodeDoor, CodeIsLoadedOnlyWhenNoOneElseCouldHavePlacedIt) {
    std::string failure;
    const Platform::LoadableModule system = Platform::LoadableModule::OpenLibrary("libm.so.6", failure);
    ASSERT_TRUE(system.IsOpen()) << failure;
    EXPECT_NE(system.Find("cos", failure), nullptr) << failure;

    // A file of the other account's is refused before the loader reads it.
    const fs::path copy = folder.Write("theirs/libm.so.6", "code");
    HandOver(copy);
    EXPECT_FALSE(Platform::LoadableModule::Open(copy.string(), failure).IsOpen());
    EXPECT_EQ(failure, copy.string() + theirs);

    EXPECT_FALSE(Platform::LoadableModule::OpenLibrary("libnowhere.so.7", failure).IsOpen());
    EXPECT_EQ(failure, "libnowhere.so.7 is in none of the folders the loader searches");
}

} // namespace
