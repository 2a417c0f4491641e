/*
 * Tests for the script encoding that Job applies to its script field. EncodeScript turns the text
 * into UTF-8 bytes, stopping at the first NUL, then into Base64 broken into lines of 72
 * characters. DecodeScript reverses this: it skips any character outside the alphabet, including
 * line breaks and padding, never throws, and stops the text at the first decoded NUL.
 */
#include "data/db/Job.h"
#include "data/db/ScriptBase64.h"
#include "helpers/TextConversion.h"

#include <gtest/gtest.h>

using namespace Scheduler::Db;

namespace {

// Splits on '\n' and always keeps the piece after the last break, so text without a newline gives
// one line.
std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(JobScript, StoredAsBase64LinesOf72Characters) {
    EXPECT_EQ(EncodeScript(u"abc"), u"YWJj");
    EXPECT_EQ(EncodeScript(u""), u"");
    EXPECT_EQ(EncodeScript(u"a"), u"YQ==");

    // 54 bytes make 18 groups of three, and each group gives four characters: 72 in all, one full
    // line with no break.
    std::u16string line54 = EncodeScript(std::u16string(54, u'x'));
    EXPECT_EQ(line54.size(), 72u);
    EXPECT_EQ(line54.find(u'\n'), std::u16string::npos);

    // The 55th byte is left alone and becomes a padded group of four characters on a second line.
    std::vector<std::u16string> two = Lines(EncodeScript(std::u16string(55, u'x')));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].size(), 72u);
    EXPECT_EQ(two[1], u"eA==");

    std::vector<std::u16string> many = Lines(EncodeScript(std::u16string(1000, u'y')));
    // 1000 bytes make 334 groups (the last one padded), giving 1336 characters; 1336 = 18 × 72 +
    // 40, so there are 19 lines and the last holds 40 characters.
    ASSERT_EQ(many.size(), 19u); // 1336 characters
    for (size_t i = 0; i + 1 < many.size(); ++i) {
        EXPECT_EQ(many[i].size(), 72u) << i;
    }
    EXPECT_EQ(many.back().size(), 1336u - 18 * 72);
}

TEST(JobScript, ReadsBackWhatItStores) {
    for (const std::u16string& script :
         {std::u16string(u"caf\u00E9"), std::u16string(u"line 1\r\nline 2\n\t'quoted' \"both\""),
          std::u16string(u"\u65E5\u672C\u8A9E \U0001F600"), std::u16string(5000, u'z')}) {
        EXPECT_EQ(DecodeScript(EncodeScript(script)), script);
    }
    EXPECT_EQ(EncodeScript(u"caf\u00E9"), u"Y2Fmw6k=");             // the two UTF-8 bytes of U+00E9
    EXPECT_EQ(EncodeScript(std::u16string(u"ab\0cd", 5)), u"YWI="); // the text ends at its NUL
}

TEST(JobScript, DecodingSkipsWhatIsNotBase64AndNeverFails) {
    EXPECT_EQ(DecodeScript(u" YW\nJj \r\n"), u"abc");
    // Padding characters are skipped wherever they stand, not only at the end.
    EXPECT_EQ(DecodeScript(u"Y=W=J=j"), u"abc");
    EXPECT_EQ(DecodeScript(u"Y\u00E9W\u4E00Jj{}"), u"abc"); // characters outside the alphabet
    EXPECT_EQ(DecodeScript(u"YWJjZA"), u"abcd");            // without padding
    EXPECT_EQ(DecodeScript(u"YWJjZ"), u"abc");              // the bits of a lone character dropped
    EXPECT_EQ(DecodeScript(u"!!!"), u"");
    EXPECT_EQ(DecodeScript(u"YQBi"), u"a"); // decoded bytes are text up to their first NUL
}

TEST(JobScript, TheJobKeepsItsScriptEncoded) {
    Job job;
    EXPECT_EQ(job.GetJobLarkwheelSource(), u"");
    // The setter stores the encoded form in the field, and the getter decodes it back.
    job.SetJobLarkwheelSource(u"abc");
    EXPECT_EQ(job.GetField(u"JobLarkwheelSource"), u"YWJj");
    EXPECT_EQ(job.GetJobLarkwheelSource(), u"abc");
}

} // namespace
