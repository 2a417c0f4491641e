#include "app/editor/ScriptFile.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

std::u16string Wide(const std::string& path) {
    return Utf8ToWide(path);
}

size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ScriptFile, AWriteThatFailsHalfWayLeavesTheOldScriptWholeAndSaysWhy) {
    TempFolder folder;
    const std::string old = "$kept = 1\n" + std::string(8192, 'x');
    std::string path = folder.Write("job.larkwheel", old);
    std::u16string message;
    {
        FileSizeLimit full(4096); // the device takes only the first 4 KiB of the new text
        try {
            WriteScriptFile(Wide(path), std::u16string(20000, u'y'));
        } catch (const Larkwheel::Helper::Exception& failure) {
            message = failure.message;
        }
    }
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(TempFolder::Read(path), old);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u); // the half-written new file is gone again
}

TEST(ScriptFile, SavingKeepsPermissionsAndOwnerAndWritesThroughALink) {
    TempFolder folder;
    std::string target = folder.Write("real/script.larkwheel", "$a = 1");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const bool privileged = geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0); // a script the caller does not own
    }
    fs::path link = folder.Path() / "link.larkwheel";
    fs::create_symlink(target, link);

    WriteScriptFile(Wide(link.string()), u"$a = 2 // \u00E9");

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(TempFolder::Read(target), "$a = 2 // \xC3\xA9");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (privileged) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    EXPECT_EQ(EntriesIn(folder.Path() / "real"), 1u);
}

TEST(ScriptFile, ANewScriptIsCreatedAndAMissingFolderIsReported) {
    TempFolder folder;
    WriteScriptFile(Wide(folder / "new.larkwheel"), u"$n = 1");
    EXPECT_EQ(TempFolder::Read(folder / "new.larkwheel"), "$n = 1");
    EXPECT_THROW(WriteScriptFile(Wide(folder / "missing/new.larkwheel"), u"$n = 1"),
                 Larkwheel::Helper::Exception);
}

} // namespace
