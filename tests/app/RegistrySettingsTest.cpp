/*
 * Tests that RegistrySettings reads and writes its values through the platform's user settings,
 * with the XDG folders pointed into a temporary folder so that each test starts as a fresh
 * account. The fixture writes raw values under RegistrySettings::kKey to show how the getters
 * treat numbers, texts and absent values. The folder tests check how ApplicationFolder and
 * SchedulerDataFolder choose between the user's stored value, a published service folder and the
 * XDG data default.
 */
#include "app/settings/RegistrySettings.h"

#include "app/fixtures/ScopedEnvironment.h"
#include "app/settings/ProgramFolders.h"
#include "data/PublishedDataFolder.h"
#include "helpers/TextConversion.h"
#include "platform/settings/UserSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Platform::SettingValue;

class Settings : public testing::Test {
protected:
    // The settings file, the data folder and the runtime folder all resolve under the test's own
    // folder, so no test sees another test's values or the real account's.
    Settings() {
        environment.Set("XDG_CONFIG_HOME", folder / "config");
        environment.Set("XDG_DATA_HOME", folder / "data");
        environment.Set("XDG_RUNTIME_DIR", folder / "runtime");
    }

    // Writes the value as it stands, with no type conversion, so a test can store a text where the
    // getter expects a number.
    void Store(const std::string& name, const SettingValue& value) {
        Platform::UserSettings().Write(RegistrySettings::kKey, name, value);
    }

    TempFolder folder;
    ScopedEnvironment environment;
    RegistrySettings& settings = RegistrySettings::Instance();
};

TEST_F(Settings, AFreshAccountReadsDefaultsAndGetsTheEmptyKey) {
    EXPECT_FALSE(settings.ScheduledJobsViewOff());
    EXPECT_FALSE(settings.JobsViewOff());
    EXPECT_FALSE(settings.DontOpenBrowseLarkwheelSamplesOnStartup());
    EXPECT_EQ(settings.AppFolder(), u"");
    EXPECT_EQ(settings.DataFolder(), u"");
    // Only reads have happened so far, yet the settings file already exists and holds the section
    // of the key.
    EXPECT_NE(TempFolder::Read(folder / "config/Larkwheel/settings.reg")
                  .find("[HKEY_CURRENT_USER\\Software\\Larkwheel\\Settings]"),
              std::string::npos);
}

TEST_F(Settings, OnlyANumberOtherThanZeroCountsAsSet) {
    struct Case {
        SettingValue stored;
        bool set;
    } cases[] = {
        {SettingValue::Number(1), true},  {SettingValue::Number(2), true}, {SettingValue::Number(0), false},
        {SettingValue::Text("1"), false}, {SettingValue::Text(""), false},
    };
    for (const Case& c : cases) {
        Store("ScheduledJobsViewOff", c.stored);
        EXPECT_EQ(settings.ScheduledJobsViewOff(), c.set) << c.stored.number << " '" << c.stored.text << "'";
    }
}

TEST_F(Settings, SettersWriteNumbersThatTheGettersRead) {
    settings.SetJobsViewOff(true);
    settings.SetDontOpenBrowseSamplesOnStartup(true);
    EXPECT_EQ(Platform::UserSettings().Read(RegistrySettings::kKey, "JobsViewOff"), SettingValue::Number(1));
    EXPECT_TRUE(settings.JobsViewOff());
    EXPECT_TRUE(settings.DontOpenBrowseLarkwheelSamplesOnStartup());
    settings.SetJobsViewOff(false);
    EXPECT_EQ(Platform::UserSettings().Read(RegistrySettings::kKey, "JobsViewOff"), SettingValue::Number(0));
    EXPECT_FALSE(settings.ScheduledJobsViewOff()); // the other values stay as they were
}

TEST_F(Settings, ATextLongerThanTheReadersBufferCountsAsAbsent) {
    Store("AppFolder", SettingValue::Text(std::string(511, 'a'))); // 511 code units and the NUL: 1024 bytes
    EXPECT_EQ(settings.AppFolder(), std::u16string(511, u'a'));
    Store("AppFolder", SettingValue::Text(std::string(512, 'a')));
    EXPECT_EQ(settings.AppFolder(), u"");
    Store("DataFolder", SettingValue::Number(5)); // a number is no text
    EXPECT_EQ(settings.DataFolder(), u"");
}

TEST_F(Settings, TheFoldersFallBackToTheProgramsAndTheServicesDefaults) {
    // With nothing stored or published, the folder is the XDG data folder plus "Larkwheel/", for
    // example <folder>/data/Larkwheel/.
    EXPECT_EQ(SchedulerDataFolder(), Utf8ToWide(folder / "data") + u"/Larkwheel/");
    EXPECT_FALSE(ApplicationFolder().empty());
    EXPECT_EQ(ApplicationFolder().back(), u'/');

    // The running service's own folder comes before the default, the user's DataFolder before both.
    ASSERT_TRUE(Scheduler::PublishDataFolder(u"", folder / "elsewhere"));
    EXPECT_EQ(SchedulerDataFolder(), Utf8ToWide(folder / "elsewhere") + u"/");
    Scheduler::WithdrawDataFolder(u"");
    EXPECT_EQ(SchedulerDataFolder(), Utf8ToWide(folder / "data") + u"/Larkwheel/");
    ASSERT_TRUE(Scheduler::PublishDataFolder(u"", folder / "elsewhere"));

    Store("AppFolder", SettingValue::Text("/opt/larkwheel"));
    Store("DataFolder", SettingValue::Text("/srv/larkwheel/"));
    // The stored "/opt/larkwheel" comes back with a trailing slash, while "/srv/larkwheel/"
    // already has one and is returned as it is.
    EXPECT_EQ(ApplicationFolder(), u"/opt/larkwheel/");
    EXPECT_EQ(SchedulerDataFolder(), u"/srv/larkwheel/");
    // Published beside the user's kernel objects too, which outlive the test's folder.
    Scheduler::WithdrawDataFolder(u"");
}

} // namespace
