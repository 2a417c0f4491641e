/*
 * Checks UserSettings, a registry-like store kept as a .reg text file. Typed numbers and texts
 * survive a new instance, and key and value names match in any case. A rewritten value keeps its
 * place and Remove succeeds for absent names. It also checks file mode 0600, a lock that is never
 * taken through a symlink, lines of other roots or bad syntax read as absent, concurrent writers
 * keeping all values, and the default path.
 */
#include "platform/settings/UserSettings.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace Platform;

// The key that most writes and reads use, written in the same form as the lookups that must find
// it.
constexpr const char* kKey = "Software\\Larkwheel\\Settings";

// The text holds a quote, a backslash and a newline, which the file format must escape and
// restore. 0xFFFFFFFF is the largest 32-bit number. Rewriting JobsViewOff last must leave it first
// in ValueNames.
TEST(UserSettings, KeepsNumbersAndTextsWithTheirTypesAcrossInstances) {
    TempFolder folder;
    std::string path = folder / "config/Larkwheel/settings.reg";
    {
        UserSettings settings(path);
        EXPECT_FALSE(settings.Read(kKey, "AppFolder")); // no file yet
        ASSERT_TRUE(settings.Write(kKey, "JobsViewOff", SettingValue::Number(1)));
        ASSERT_TRUE(settings.Write(kKey, "AppFolder", SettingValue::Text("/opt/lark \"wheel\"\\x\nnext")));
        ASSERT_TRUE(settings.Write(kKey, "Max", SettingValue::Number(0xFFFFFFFF)));
        ASSERT_TRUE(settings.Write(kKey, "JobsViewOff", SettingValue::Number(0))); // replaces in place
    }
    UserSettings reopened(path);
    EXPECT_EQ(reopened.Read(kKey, "JobsViewOff"), SettingValue::Number(0));
    EXPECT_EQ(reopened.Read(kKey, "appfolder"), SettingValue::Text("/opt/lark \"wheel\"\\x\nnext"));
    // Both the key, with a trailing backslash and other case, and the value name "MAX" must find
    // the value written as "Max".
    EXPECT_EQ(reopened.Read("software\\LARKWHEEL\\settings\\", "MAX"), SettingValue::Number(0xFFFFFFFF));
    EXPECT_EQ(reopened.ValueNames(kKey), (std::vector<std::string>{"JobsViewOff", "AppFolder", "Max"}));

    EXPECT_TRUE(reopened.Remove(kKey, "appFolder"));
    // The earlier call already removed the value under a differently cased name, so this one finds
    // nothing and still reports success.
    EXPECT_TRUE(reopened.Remove(kKey, "AppFolder")); // gone already: still a success
    EXPECT_FALSE(reopened.Read(kKey, "AppFolder"));

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner's read and write bits may be set on the store.
    EXPECT_EQ(info.st_mode & 0777, 0600u); // settings are the user's own
}

// The lock beside the store is never taken through a link: nothing is made or opened where it leads.
TEST(UserSettings, TheLockIsNeverTakenThroughALink) {
    TempFolder folder;
    const std::string path = folder / "settings.reg";
    const std::string elsewhere = folder / "elsewhere.txt";
    // The lock path beside the store is a symlink to a file that does not exist. Write must fail
    // and must not create that file.
    std::filesystem::create_symlink(elsewhere, path + ".lock");
    UserSettings settings(path);
    EXPECT_FALSE(settings.Write(kKey, "AppFolder", SettingValue::Text("/opt")));
    EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "the lock was made through the link";
}

// The HKEY_LOCAL_MACHINE section, the "dword:zz" line and the garbage line are all ignored. The
// CRLF line still yields "/srv/data". CreateKey adds an empty section header, and the value read
// before must survive that rewrite.
TEST(UserSettings, CreatingAKeyMakesItWithoutValuesAndReadsForeignLinesAsAbsent) {
    TempFolder folder;
    std::string path = folder.Write("settings.reg", "[HKEY_LOCAL_MACHINE\\Software\\Larkwheel\\Settings]\n"
                                                    "\"JobsViewOff\"=dword:00000001\n"
                                                    "[HKEY_CURRENT_USER\\Software\\Larkwheel\\Settings]\n"
                                                    "\"Broken\"=dword:zz\n"
                                                    "\"DataFolder\"=\"/srv/data\"\r\n"
                                                    "garbage line\n");
    UserSettings settings(path);
    EXPECT_FALSE(settings.Read(kKey, "JobsViewOff")); // another root is not the user's
    EXPECT_FALSE(settings.Read(kKey, "Broken"));
    EXPECT_EQ(settings.Read(kKey, "DataFolder"), SettingValue::Text("/srv/data"));

    ASSERT_TRUE(settings.CreateKey("Software\\Larkwheel\\Larkwheel\\Recent File List"));
    EXPECT_TRUE(settings.ValueNames("Software\\Larkwheel\\Larkwheel\\Recent File List").empty());
    EXPECT_NE(
        TempFolder::Read(path).find("[HKEY_CURRENT_USER\\Software\\Larkwheel\\Larkwheel\\Recent File List]"),
        std::string::npos);
    EXPECT_EQ(settings.Read(kKey, "DataFolder"), SettingValue::Text("/srv/data"));
}

// Four threads each write 25 distinct names under their own instance, so all 100 must be present
// afterwards.
TEST(UserSettings, WritersAtTheSameTimeKeepEachOthersValues) {
    TempFolder folder;
    std::string path = folder / "settings.reg";
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&, writer] {
            UserSettings settings(path); // each its own lock handle, as separate programs have
            for (uint32_t i = 0; i < 25; ++i) {
                settings.Write(kKey, "Writer" + std::to_string(writer) + "." + std::to_string(i),
                               SettingValue::Number(i));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(UserSettings(path).ValueNames(kKey).size(), 100u);
}

// Saves XDG_CONFIG_HOME and restores or unsets it at the end. A relative value falls back to
// $HOME/.config, and that check is skipped when HOME is unset.
TEST(UserSettings, DefaultPathFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string previous = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(DefaultUserSettingsPath(), "/tmp/cfg/Larkwheel/settings.reg");
    setenv("XDG_CONFIG_HOME", "relative", 1); // a relative XDG_CONFIG_HOME is ignored
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(DefaultUserSettingsPath(), home + "/.config/Larkwheel/settings.reg");
    }
    if (saved) {
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
