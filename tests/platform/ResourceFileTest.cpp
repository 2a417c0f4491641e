/*
 * Checks the resource table appended to a program file. ReplaceResources writes the table and a
 * trailer after the program's bytes, ReadResources and FindResource read them back, and failures
 * leave a code for GetLastError. The tests cover round trips, replacing and dropping the table,
 * kept permissions, lookup rules, damaged files that are refused and never rewritten, and the
 * encoder's and decoder's limits. Each fixture test starts from a fresh copy of kProgram in its
 * own temporary folder.
 */
#include "platform/settings/ResourceFile.h"

#include "platform/system/LastError.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <boost/crc.hpp>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// Stands in for a program: arbitrary bytes, NULs included, that must survive every rewrite.
const std::string kProgram = std::string("\x7F"
                                         "ELF\0\0program body\xFF\x00 end",
                                         24);

class ResourceFileTest : public testing::Test {
protected:
    void SetUp() override {
        program_ = dir_ / "tool.bin";
        WriteBytes(program_, kProgram);
    }

    // The sample mixes text and numeric ids, two entries that differ in language and in the case
    // of the type text, empty data, data holding a NUL, and 70000 bytes, more than 16 bits can
    // count.
    std::vector<Resource> Sample() const {
        return {Resource{u"LARKWHEEL", 130, 1033, std::string("$a = 1;\0tail", 12)},
                Resource{u"larkwheel", 130, 1031, "second language"}, Resource{14, 1, 0, ""},
                Resource{u"MANIFEST", u"app", 0, std::string(70000, 'x')}};
    }

    TempFolder folder_;
    const fs::path dir_ = folder_.Path();
    fs::path program_;
};

void ExpectSame(const std::vector<Resource>& actual, const std::vector<Resource>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_TRUE(actual[i].type == expected[i].type) << i;
        EXPECT_TRUE(actual[i].name == expected[i].name) << i;
        EXPECT_EQ(actual[i].language, expected[i].language) << i;
        EXPECT_EQ(actual[i].data, expected[i].data) << i;
    }
}

TEST_F(ResourceFileTest, ReplacedResourcesReadBackAndKeepTheProgram) {
    ASSERT_TRUE(ReplaceResources(program_, Sample()));
    std::optional<std::vector<Resource>> read = ReadResources(program_);
    ASSERT_TRUE(read);
    ExpectSame(*read, Sample());
    EXPECT_EQ(ReadBytes(program_).substr(0, kProgram.size()), kProgram);

    // A second replacement swaps the table instead of stacking a new one on the old.
    std::vector<Resource> one = {Resource{u"LARKWHEEL", 130, 1033, "x"}};
    ASSERT_TRUE(ReplaceResources(program_, one));
    ExpectSame(*ReadResources(program_), one);
    EXPECT_EQ(ReadBytes(program_).substr(0, kProgram.size()), kProgram);
    // For the one entry: 4 for the count, 1+2+9*2 for the text type (kind, 16-bit length, nine
    // UTF-16 units), 3 for the numeric name 130 (kind and 16-bit number), 2 for the language, 4
    // for the data size and 1 for "x", then the trailer.
    EXPECT_EQ(fs::file_size(program_),
              kProgram.size() + 4 + (1 + 2 + 9 * 2) + 3 + 2 + 4 + 1 + kResourceTrailerSize);

    // No resources at all gives back the bare program.
    ASSERT_TRUE(ReplaceResources(program_, {}));
    EXPECT_EQ(ReadBytes(program_), kProgram);
    EXPECT_TRUE(ReadResources(program_)->empty());
}

TEST_F(ResourceFileTest, ReplacementKeepsPermissionsAndLeavesNoTemporaryFile) {
    fs::permissions(program_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_TRUE(ReplaceResources(program_, Sample()));
    EXPECT_EQ(fs::status(program_).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Only the program is left in the folder, so no temporary copy survives the replacement.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ResourceFileTest, FindsByTypeAndNameWithoutLanguage) {
    ASSERT_TRUE(ReplaceResources(program_, Sample()));
    // The first entry of that type and name wins; text ids ignore ASCII case.
    EXPECT_EQ(FindResource(program_, u"LarkWheel", 130), std::string("$a = 1;\0tail", 12));
    // Empty data is still found, as an empty string rather than as absence.
    EXPECT_EQ(FindResource(program_, 14, 1), "");
    // Case is ignored for text names as well as types.
    EXPECT_EQ(FindResource(program_, u"manifest", u"APP")->size(), 70000u);

    struct Missing {
        ResourceId type;
        ResourceId name;
        uint32_t error;
    };
    // A text id "130" or "14" never matches the number 130 or 14. The error tells a missing type
    // from a missing name.
    for (const Missing& missing : {Missing{u"NOPE", 130, kErrorResourceTypeNotFound},
                                   Missing{u"LARKWHEEL", 131, kErrorResourceNameNotFound},
                                   Missing{u"LARKWHEEL", u"130", kErrorResourceNameNotFound},
                                   Missing{u"14", 1, kErrorResourceTypeNotFound}}) {
        // Clearing the code first keeps a stale value from passing the check.
        SetLastError(0);
        EXPECT_FALSE(FindResource(program_, missing.type, missing.name));
        EXPECT_EQ(GetLastError(), missing.error);
    }
}

TEST_F(ResourceFileTest, FilesWithoutTableOrFileReportTheirOwnErrors) {
    // A program with no table at all is not found, as opposed to being invalid.
    EXPECT_FALSE(FindResource(program_, u"LARKWHEEL", 130));
    EXPECT_EQ(GetLastError(), kErrorResourceDataNotFound);

    // A file shorter than a trailer is a program without resources, not a damaged one.
    WriteBytes(program_, "tiny");
    EXPECT_TRUE(ReadResources(program_)->empty());

    EXPECT_FALSE(ReadResources(dir_ / "missing.bin"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    // Replacing in a missing file fails without creating the file.
    EXPECT_FALSE(ReplaceResources(dir_ / "missing.bin", Sample()));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    EXPECT_FALSE(fs::exists(dir_ / "missing.bin"));

    // The test program itself carries no table.
    EXPECT_FALSE(FindOwnResource(u"LARKWHEEL", 130));
    EXPECT_EQ(GetLastError(), kErrorResourceDataNotFound);
}

struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
};

// Offsets count from the end of the file: the trailer is the last 32 bytes.
void Poke(std::string& file, size_t fromEnd, char value) {
    // fromEnd 1 is the last byte; fromEnd must not exceed the file's size.
    file[file.size() - fromEnd] = value;
}

class DamagedTable : public ResourceFileTest, public testing::WithParamInterface<Damage> {};

// Each damage must make reading and replacing fail with kErrorInvalidData and leave the file byte
// for byte as damaged.
TEST_P(DamagedTable, IsReportedAndNeverRewritten) {
    ASSERT_TRUE(ReplaceResources(program_, Sample()));
    std::string bytes = ReadBytes(program_);
    GetParam().apply(bytes);
    WriteBytes(program_, bytes);

    SetLastError(0);
    EXPECT_FALSE(ReadResources(program_));
    EXPECT_EQ(GetLastError(), kErrorInvalidData);
    EXPECT_FALSE(FindResource(program_, u"LARKWHEEL", 130));
    EXPECT_FALSE(ReplaceResources(program_, Sample()));
    EXPECT_EQ(GetLastError(), kErrorInvalidData);
    EXPECT_EQ(ReadBytes(program_), bytes);
}

// Byte 40 from the end lies in the table, eight bytes before the 32-byte trailer; the case names
// say which trailer field each other poke hits. Erasing a table byte or inserting one before the
// trailer leaves sizes that no longer add up.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTable,
    testing::Values(Damage{"TableByte", [](std::string& f) { Poke(f, 40, f[f.size() - 40] ^ 1); }},
                    Damage{"Checksum", [](std::string& f) { Poke(f, 12, f[f.size() - 12] ^ 0x10); }},
                    Damage{"Version", [](std::string& f) { Poke(f, 16, 2); }},
                    Damage{"OffsetPastEnd", [](std::string& f) { Poke(f, 25, 0x7F); }},
                    Damage{"TableCutShort", [](std::string& f) { f.erase(f.size() - 40, 1); }},
                    Damage{"BytesBeforeTrailer", [](std::string& f) { f.insert(f.size() - 32, "x"); }},
                    Damage{"OnlyTheTrailerLeft",
                           [](std::string& f) { f = f.substr(f.size() - kResourceTrailerSize); }}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.what; });

TEST_F(ResourceFileTest, CutTrailerMeansNoTable) {
    ASSERT_TRUE(ReplaceResources(program_, Sample()));
    std::string bytes = ReadBytes(program_);
    // Without its last byte the trailer is not recognised, so the file reads as a program with no
    // table rather than a damaged one.
    WriteBytes(program_, bytes.substr(0, bytes.size() - 1));
    EXPECT_FALSE(FindResource(program_, u"LARKWHEEL", 130));
    EXPECT_EQ(GetLastError(), kErrorResourceDataNotFound);
}

// Tables whose checksum is right but whose entries lie: the decoder must stop at the table's end.
TEST(ResourceTableDecoding, RejectsEntriesThatDoNotFillTheTableExactly) {
    // The trailer is built to match the table, with the current version and the table's CRC-32, so
    // only the entries can make decoding fail.
    auto decode = [](const std::string& table) {
        boost::crc_32_type crc;
        crc.process_bytes(table.data(), table.size());
        return DecodeResourceTable(table,
                                   ResourceTrailer{0, table.size(), kResourceFormatVersion, crc.checksum()});
    };
    // count 1, type number 1, name number 1, language 0, size 3, "abc"
    const std::string valid("\x01\0\0\0"
                            "\0\x01\0"
                            "\0\x01\0"
                            "\0\0"
                            "\x03\0\0\0"
                            "abc",
                            19);
    ASSERT_TRUE(decode(valid));
    EXPECT_EQ(decode(valid)->at(0).data, "abc");

    // Layout of the valid table: count at bytes 0-3, type 4-6, name 7-9, language 10-11, size
    // 12-15, data 16-18.
    std::string hugeCount = valid;
    // Top count byte 0x7F claims about two billion entries.
    hugeCount[3] = '\x7F';
    std::string hugeData = valid;
    // A data size of 0xFFFFFFFF runs far past the table.
    hugeData.replace(12, 4, "\xFF\xFF\xFF\xFF");
    std::string badKind = valid;
    // Kind 7 is neither the number kind 0 nor the text kind 1.
    badKind[4] = '\x07';
    std::string longText = valid;
    // Text kind with length 0xFFFF claims 65535 units the table does not hold.
    longText.replace(4, 3, "\x01\xFF\xFF");
    for (const std::string& table :
         {hugeCount, hugeData, badKind, longText, valid + "!", valid.substr(0, 18)}) {
        EXPECT_FALSE(decode(table));
    }
}

TEST(ResourceTableEncoding, RefusesWhatTheFormatCannotHold) {
    // A text id's length has 16 bits, so 65535 units fit and 70000 do not.
    EXPECT_FALSE(EncodeResourceTable({Resource{std::u16string(70000, u'A'), 1, 0, ""}}, 0));
    EXPECT_TRUE(EncodeResourceTable({Resource{std::u16string(65535, u'A'), 1, 0, ""}}, 0));
}

} // namespace
