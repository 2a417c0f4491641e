/*
 * Tests how the service chooses, creates, describes and locks its data folder. DefaultDataFolder
 * derives the path from the environment, and PrepareDataFolder creates the folder and names its
 * files. UpdateSettingsFile writes a settings file that names both databases, and returns an empty
 * string or a failure text. LockDataFolder holds the folder for one service at a time. The helpers
 * set an environment variable for one scope, list a folder's names in sorted order, and read a
 * file's inode to tell a file left in place from one that was replaced.
 */
#include "service/core/DataFolder.h"

#include "platform/kernel_objects/ExclusiveFileLock.h"
#include "support/AddressSpaceLimit.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace SchedulerService;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnvironment {
public:
    // Keeps the earlier value so the destructor can put it back. A null value unsets the variable,
    // which stands for an unset XDG_DATA_HOME.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Unsets the variable when no non-empty value was saved; otherwise it sets the saved value
    // back.
    ~ScopedEnvironment() { old_.empty() ? unsetenv(name_) : setenv(name_, old_.c_str(), 1); }

private:
    // The name is kept as a pointer, so the string must outlive the object, as the literals passed
    // here do.
    const char* name_;
    std::string old_;
};

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The names are sorted, so tests can compare them with a fixed vector whatever order the
    // directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

ino_t Inode(const std::string& path) {
    struct stat info {};
    // Gives 0 when stat fails, for example when the file is missing.
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(DataFolder, DefaultFollowsXdgDataHomeThenHome) {
    {
        // The inner scope restores XDG_DATA_HOME before the cases that fall back to HOME.
        ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(DefaultDataFolder(), "/data/home/Larkwheel");
    }
    ScopedEnvironment home("HOME", "/home/someone");
    // An unset XDG_DATA_HOME and a relative one both fall back to HOME's .local/share.
    for (const char* unusable : {static_cast<const char*>(nullptr), "relative/path"}) {
        ScopedEnvironment data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(DefaultDataFolder(), "/home/someone/.local/share/Larkwheel");
    }
}

TEST(DataFolder, IsCreatedOwnerOnlyWithItsParents) {
    TempFolder temp;
    // The trailing empty element gives the path a trailing slash, which the returned folder drops.
    // Both missing parent folders are created.
    DataFolder data = PrepareDataFolder((temp.Path() / "a" / "b" / "").string());
    EXPECT_EQ(data.folder, (temp.Path() / "a" / "b").string());
    EXPECT_EQ(data.mainDatabase, (temp.Path() / "a" / "b" / "Larkwheel.sqlite").string());
    EXPECT_EQ(data.logDatabase, (temp.Path() / "a" / "b" / "LarkwheelLog.sqlite").string());
    EXPECT_EQ(data.settingsFile, (temp.Path() / "a" / "b" / "Settings.xml").string());
    // Masking with perms::all keeps only the permission bits, which must be exactly owner read,
    // write and execute.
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
    // The name holds XML special characters, so the settings file must hold it escaped: & as
    // &amp;, < as &lt;, > as &gt;.
    DataFolder data = PrepareDataFolder(temp / "R&D <files>");
    // An empty result means success; the second call must succeed over the existing file.
    EXPECT_EQ(UpdateSettingsFile(data), "");
    EXPECT_EQ(UpdateSettingsFile(data), ""); // a restart finds it in place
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
    // Preparing the folder and writing the settings create no database file and leave no
    // temporary.
    EXPECT_EQ(FolderEntries(data.folder), std::vector<std::string>{"Settings.xml"});
}

TEST(DataFolder, SettingsFileIsRewrittenOnlyWhenItsContentChanges) {
    TempFolder temp;
    DataFolder data = PrepareDataFolder(temp / "data");
    ASSERT_EQ(UpdateSettingsFile(data), "");
    const ino_t written = Inode(data.settingsFile);
    {
        // Nothing to write: a disk on which no byte more fits does not matter.
        FileSizeLimit full(0);
        // No byte may be written under this limit, so success shows the unchanged content was not
        // written again. The same inode afterwards shows the file was not replaced.
        EXPECT_EQ(UpdateSettingsFile(data), "");
    }
    EXPECT_EQ(Inode(data.settingsFile), written);

    // A settings file of an earlier build (other content, and the temporary file it left on a full
    // disk) is replaced, and the temporary removed.
    temp.Write("data/Settings.xml", "<configuration/>\n");
    // This is the temporary an earlier failed write left behind; afterwards only Settings.xml may
    // remain.
    temp.Write("data/Settings.xml.new", "");
    ASSERT_EQ(UpdateSettingsFile(data), "");
    EXPECT_NE(TempFolder::Read(data.settingsFile).find("Larkwheel.sqlite"), std::string::npos);
    EXPECT_EQ(FolderEntries(data.folder), std::vector<std::string>{"Settings.xml"});
}

TEST(DataFolder, AHugeSettingsFileIsReplacedWithoutBeingReadWhole) {
    TempFolder temp;
    DataFolder data = PrepareDataFolder(temp / "data");
    ASSERT_EQ(UpdateSettingsFile(data), "");
    // Of 3 GiB, with nothing written: read whole it would take the memory the test allows.
    fs::resize_file(data.settingsFile, uint64_t{3} << 30);
    {
        // 3 << 30 is 3 GiB and 512 << 20 is 512 MiB, so the old file cannot be read whole within
        // the limit, yet it must still be replaced.
        AddressSpaceLimit memory(uint64_t{512} << 20);
        EXPECT_EQ(UpdateSettingsFile(data), "");
    }
    EXPECT_NE(TempFolder::Read(data.settingsFile).find("Larkwheel.sqlite"), std::string::npos);
}

TEST(DataFolder, ARewriteThatFailsPartWayLeavesTheOldSettingsFileAndNoTemporary) {
    TempFolder temp;
    DataFolder data = PrepareDataFolder(temp / "data");
    const std::string old = "<configuration>an older, different settings file</configuration>\n";
    // The old file is given owner read and write, so it differs from a fresh one only in content.
    fs::permissions(temp.Write("data/Settings.xml", old), fs::perms::owner_read | fs::perms::owner_write);
    std::string failure;
    {
        // The write stops after 40 bytes, as on a disk that runs full half way.
        FileSizeLimit full(40);
        // The write is cut after 40 bytes, so the call must return a failure text instead of an
        // empty string.
        failure = UpdateSettingsFile(data);
    }
    // The text names the file and says the old one stays. The content check and the folder listing
    // then confirm that nothing changed and no temporary is left.
    EXPECT_NE(failure.find("Cannot rewrite '" + data.settingsFile + "'"), std::string::npos) << failure;
    EXPECT_NE(failure.find("the old file stays"), std::string::npos) << failure;
    EXPECT_EQ(TempFolder::Read(data.settingsFile), old);
    EXPECT_EQ(FolderEntries(data.folder), std::vector<std::string>{"Settings.xml"});
}

TEST(DataFolder, ASecondLockOfTheFolderIsRefusedUntilTheFirstGoes) {
    TempFolder temp;
    DataFolder data = PrepareDataFolder(temp / "data");
    {
        // The first lock is held until the end of this block.
        std::unique_ptr<Platform::ExclusiveFileLock> first = LockDataFolder(data);
        try {
            // This call must throw; it does not keep the lock it would have returned.
            LockDataFolder(data);
            ADD_FAILURE() << "a second lock was taken";
        } catch (const std::runtime_error& refusal) {
            EXPECT_EQ(std::string(refusal.what()),
                      "Another scheduler service already uses the data folder '" + data.folder +
                          "'; only one service may use a data folder, so this one does not start.");
        }
        // The folder itself is locked: no file in it stands for the lock, so removing one frees
        // nothing.
        EXPECT_EQ(FolderEntries(data.folder), std::vector<std::string>{});
    }
    // Once the first lock has gone with its block, a new lock is taken. Its result is dropped, so
    // it is destroyed at the end of the statement.
    EXPECT_NO_THROW(LockDataFolder(data));
}
