#include "interpreter/EntityTable.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Larkwheel;

namespace {

// The table answers position lookups as an ordered map from each entity's first position would.
TEST(EntityTable, LooksUpPositionsLikeAnOrderedMap) {
    const std::u16string text = u"$ab = 12 // c\r\nx";
    EntityTable table;
    Entity* first = table.Build(text, -3);
    ASSERT_NE(first, nullptr);
    // "$" -3, "ab" -2, " " 0, "=" 1, " " 2, "12" 3, " " 5, "// c" 6, "\n" 11, "x" 12
    std::vector<int32_t> positions;
    for (const auto& [position, entity] : table) {
        positions.push_back(position);
        EXPECT_EQ(entity->position, position);
    }
    EXPECT_EQ(positions, (std::vector<int32_t>{-3, -2, 0, 1, 2, 3, 5, 6, 11, 12}));

    EXPECT_EQ(table.find(3)->second->GetText(), u"12");
    EXPECT_EQ(table.find(4), table.end()); // inside "12", no entity starts there
    EXPECT_EQ(table.lower_bound(4)->first, 5);
    EXPECT_EQ(table.upper_bound(3)->first, 5);
    EXPECT_EQ(table.upper_bound(12), table.end());
    EXPECT_EQ(table.lower_bound(-10), table.begin());
    EXPECT_EQ(table.at(6)->GetText(), u"// c");
    EXPECT_THROW(table.at(7), std::out_of_range);

    // The editor walks back from upper_bound to the entity under the caret.
    auto at = table.upper_bound(9);
    --at;
    EXPECT_EQ(at->first, 6);

    // Neighbours are the entities beside each other, null at both ends.
    EXPECT_EQ(first->Previous(), nullptr);
    EXPECT_EQ(first->Next()->GetText(), u"ab");
    EXPECT_EQ(table.at(12)->Next(), nullptr);
    EXPECT_EQ(table.at(12)->Previous()->GetText(), u"\n");

    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.begin(), table.end());
    EXPECT_EQ(table.Build(u"", 0), nullptr);
}

// Runs of every kind keep all their characters and kinds whatever their length, the long ones
// (comments, strings, blanks, names of tens of thousands of characters) as much as the short.
TEST(EntityTable, KeepsRunsOfAnyLength) {
    for (size_t length : {size_t{1}, size_t{8190}, size_t{8191}, size_t{8192}, size_t{70000}}) {
        const std::u16string name(length, u'n');
        const std::u16string string = u"\"" + std::u16string(length, u's') + u"\"";
        const std::u16string comment = u"//" + std::u16string(length, u'c');
        const std::u16string blanks(length, u' ');
        const std::u16string text =
            name + u"=" + string + blanks + comment + u"\r\n/*" + std::u16string(length, u'm') + u"*/x";
        EntityTable table;
        Entity* entity = table.Build(text, 0);
        std::vector<std::u16string> texts;
        for (; entity != nullptr; entity = entity->Next()) {
            texts.push_back(entity->GetText());
        }
        ASSERT_EQ(texts.size(), 8u) << length;
        EXPECT_EQ(texts[0], name);
        EXPECT_EQ(texts[2], string);
        EXPECT_EQ(texts[3], blanks);
        EXPECT_EQ(texts[4], comment);
        EXPECT_EQ(texts[6], u"/*" + std::u16string(length, u'm') + u"*/");
        EXPECT_EQ(texts[7], u"x");
        Entity* stringEntity = table.at(static_cast<int32_t>(length) + 1);
        EXPECT_TRUE(stringEntity->isString && stringEntity->isClosed);
        EXPECT_EQ(stringEntity->Next()->position, static_cast<int32_t>(2 * length + 3));
    }
}

} // namespace
