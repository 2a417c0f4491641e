#include "service/core/DataFolder.h"

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace SchedulerService;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { old_.empty() ? unsetenv(name_) : setenv(name_, old_.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
};

} // namespace

TEST(DataFolder, DefaultFollowsXdgDataHomeThenHome) {
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(DefaultDataFolder(), "/data/home/Larkwheel");
    }
    ScopedEnvironment home("HOME", "/home/someone");
    for (const char* unusable : {static_cast<const char*>(nullptr), "relative/path"}) {
        ScopedEnvironment data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(DefaultDataFolder(), "/home/someone/.local/share/Larkwheel");
    }
}

TEST(DataFolder, IsCreatedOwnerOnlyWithItsParents) {
    TempFolder temp;
    DataFolder data = PrepareDataFolder((temp.Path() / "a" / "b" / "").string());
    EXPECT_EQ(data.folder, (temp.Path() / "a" / "b").string());
    EXPECT_EQ(data.mainDatabase, (temp.Path() / "a" / "b" / "Larkwheel.sqlite").string());
    EXPECT_EQ(data.logDatabase, (temp.Path() / "a" / "b" / "LarkwheelLog.sqlite").string());
    EXPECT_EQ(data.settingsFile, (temp.Path() / "a" / "b" / "Settings.xml").string());
    EXPECT_EQ(fs::status(data.folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // A second start finds it in place.
    EXPECT_EQ(PrepareDataFolder(data.folder).folder, data.folder);
}

TEST(DataFolder, AFileInTheWayIsAnError) {
    TempFolder temp;
    temp.Write("taken", "x");
    EXPECT_THROW(PrepareDataFolder(temp / "taken"), std::runtime_error);
}

TEST(DataFolder, SettingsFileNamesBothDatabases) {
    TempFolder temp;
    DataFolder data = PrepareDataFolder(temp / "R&D <files>");
    WriteSettingsFile(data);
    WriteSettingsFile(data); // a restart replaces it
    std::string folder = temp / "R&amp;D &lt;files&gt;";
    EXPECT_EQ(TempFolder::Read(data.settingsFile),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>\n  <Database>\n"
              "    <SqliteMainDatabasePath>" +
                  folder +
                  "/Larkwheel.sqlite</SqliteMainDatabasePath>\n"
                  "    <SqliteLogDatabasePath>" +
                  folder +
                  "/LarkwheelLog.sqlite</SqliteLogDatabasePath>\n"
                  "  </Database>\n</configuration>\n");
    EXPECT_EQ(fs::status(data.settingsFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(data.settingsFile + ".new"));
}
