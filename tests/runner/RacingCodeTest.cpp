// A second account that puts its own file, again and again, where the user's program is about to
// start a program of the system's own choosing or load a library, and takes it away again, in a
// sticky folder where it may add names but not touch the user's. A file that is not there is
// refused rather than left to the start, and what starts or loads is only ever the file that was
// examined: the other account's file never runs as the user.
#include "platform/processes/LoadableModule.h"
#include "platform/processes/Process.h"
#include "platform/processes/ProcessShellOpen.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 200;

class RacingCode : public testing::Test {
protected:
    void SetUp() override {
        if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        fs::permissions(folder.Path(), fs::perms(0711));
        fs::create_directories(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit); // as /tmp
        fs::create_directories(marks);
        fs::permissions(marks, fs::perms::all);
        // What the other account plants, where it can read it.
        fs::copy_file(LARKWHEEL_PLANTED_CODE, plantedCode);
        fs::permissions(plantedCode, fs::perms(0755));
        std::ofstream(markingProgram) << "#!/bin/sh\necho \"$0\" >> '" << mark.string() << "'\n";
        fs::permissions(markingProgram, fs::perms(0755));
    }

    // The other account puts its copy of `source` at `name` in the shared folder and takes it away,
    // over and over, until the answer goes; the answer waits until it was there once.
    std::unique_ptr<OtherAccount::Loop> Race(const std::string& name, const fs::path& source) {
        const std::string theirs = (shared / ("." + name + ".theirs")).string();
        const std::string place = (shared / name).string();
        auto loop = std::make_unique<OtherAccount::Loop>(
            [=] {
                std::error_code ignored;
                fs::copy_file(source, theirs, ignored);
                fs::permissions(theirs, fs::perms(0755), ignored);
            },
            [=] {
                // A whole file appears at once, as a rename or a link of a finished file makes it.
                if (link(theirs.c_str(), place.c_str()) == 0) {
                    unlink(place.c_str());
                }
            });
        const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(10));
        std::error_code error;
        bool seen = false;
        while (!(seen = fs::exists(fs::symlink_status(place, error))) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(seen) << "the other account never planted " << place;
        return loop;
    }

    std::string Marks() { return fs::exists(mark) ? TempFolder::Read(mark.string()) : std::string(); }

    TempFolder folder;
    fs::path shared = folder.Path() / "shared";
    fs::path marks = folder.Path() / "marks";
    fs::path mark = marks / "ran.txt";
    fs::path plantedCode = folder.Path() / "planted.so";
    fs::path markingProgram = folder.Path() / "marking";
};

TEST_F(RacingCode, WhatComesAndGoesWhereTheSystemStartsOrLoadsCodeNeverRunsAsTheUser) {
    const std::string document = folder.Write("notes.txt", "text");
    const std::string path = std::getenv("PATH");
    setenv("LARKWHEEL_PLANTED_MARK", mark.c_str(), 1);
    struct Case {
        const char* what;
        std::string name;
        fs::path planted;
        std::function<bool()> attempt; // whether anything started or loaded
    };
    const Case cases[] = {
        {"the job program", "larkwheel-job", markingProgram,
         [&] {
             std::string refusal;
             const Platform::ProcessId child =
                 Platform::StartOwnProgramGroup((shared / "larkwheel-job").string(), {}, "", refusal);
             return child > 0 && Platform::WaitForProcess(child) >= 0;
         }},
        {"a program run for its output", "systemctl", markingProgram,
         [&] {
             return Platform::RunOwnProgramForItsErrors((shared / "systemctl").string(), {}).exitCode >= 0;
         }},
        {"the desktop's opener, found on the PATH", "xdg-open", markingProgram,
         [&] {
             setenv("PATH", shared.c_str(), 1);
             std::string refusal;
             const bool opened = Platform::ShellOpen(document, "", "", true, refusal);
             setenv("PATH", path.c_str(), 1);
             return opened;
         }},
        {"a library", "libplanted.so.1", plantedCode,
         [&] {
             std::string failure;
             return Platform::LoadableModule::Open((shared / "libplanted.so.1").string(), failure).IsOpen();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove(mark);
        const auto other = Race(test.name, test.planted);
        ASSERT_TRUE(other->Started());
        int succeeded = 0;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            succeeded += test.attempt() ? 1 : 0;
        }
        EXPECT_EQ(succeeded, 0);
        EXPECT_EQ(Marks(), "") << "the other account's file ran";
    }
    unsetenv("LARKWHEEL_PLANTED_MARK");
}

} // namespace
