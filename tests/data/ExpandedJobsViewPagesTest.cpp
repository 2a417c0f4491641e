#include "data/view/ExpandedJobsViewPages.h"

#include "SchedulerRowsFixture.h"
#include "data/WideNumbers.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using Scheduler::DbView::ExpandedJobsView;
using Scheduler::DbView::Search::ExpandedJobsViewPages;

namespace {

constexpr int64_t kWindowStart = 3000000000;
constexpr int64_t kWindowEnd = kWindowStart + 100000;

class ViewPages : public SchedulerRows {
protected:
    void SetUp() override {
        SchedulerRows::SetUp();
        ruleId = StoredRule(StoredJob(u"Paged job"));
    }

    // Stores occurrences with the ids and times given, in one statement.
    void StoreOccurrences(const std::vector<std::pair<std::u16string, int64_t>>& rows) {
        std::u16string sql = u"INSERT INTO ExpandedScheduledItems VALUES ";
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& [id, time] = rows[i];
            sql += (i ? u"," : u"") + (u"('" + id + u"',NULL,'" + id + u"','" + ruleId + u"'," +
                                       DataManager::Int64ToText(time) + u",0,0)");
        }
        other->Execute(sql);
    }

    ExpandedJobsViewPages::Key KeyOf(const ExpandedJobsView& row) {
        return {row.GetFieldInt64(u"OccurrenceDateTime"), row.GetExpandedScheduledItemID()};
    }

    std::u16string ruleId;
};

// Ids whose order differs from the order of their times, three to a time so that pages break
// inside a time, and some rows outside the window on both sides.
std::vector<std::pair<std::u16string, int64_t>> ScatteredOccurrences(int count) {
    std::vector<std::pair<std::u16string, int64_t>> rows;
    for (int i = 0; i < count; ++i) {
        std::string id = "E" + std::to_string(100000 + (i * 7919) % 100000);
        rows.emplace_back(std::u16string(id.begin(), id.end()), kWindowStart + (i / 3) * 60);
    }
    rows.emplace_back(u"BEFORE", kWindowStart - 1);
    rows.emplace_back(u"AFTER", kWindowEnd + 1);
    return rows;
}

TEST_F(ViewPages, EveryRowOfTheWindowComesOnceLatestFirstInPagesOfTheSizeAsked) {
    const int count = 530;
    StoreOccurrences(ScatteredOccurrences(count));
    for (size_t pageSize : {size_t{50}, size_t{53}, size_t{1000}}) {
        SCOPED_TRACE(pageSize);
        ExpandedJobsViewPages pages(kWindowStart, kWindowEnd, pageSize);
        std::vector<ExpandedJobsViewPages::Key> keys;
        size_t exchanges = 0;
        while (!pages.AtEnd()) {
            ExpandedJobsViewPages::Rows page = pages.Next(db);
            ++exchanges;
            EXPECT_LE(page.size(), pageSize);
            for (const auto& row : page) {
                keys.push_back(KeyOf(*row));
            }
        }
        EXPECT_EQ(exchanges, count / pageSize + 1);
        ASSERT_EQ(keys.size(), static_cast<size_t>(count));
        for (size_t i = 1; i < keys.size(); ++i) {
            const auto& [time, id] = keys[i];
            const auto& [earlierTime, earlierId] = keys[i - 1];
            ASSERT_TRUE(time < earlierTime || (time == earlierTime && id < earlierId)) << i;
        }
        EXPECT_TRUE(pages.Next(db).empty());
    }
}

TEST_F(ViewPages, RowsStoredBetweenPagesNeitherRepeatNorPushOutTheRowsStillToCome) {
    const int count = 400;
    StoreOccurrences(ScatteredOccurrences(count));
    ExpandedJobsViewPages pages(kWindowStart, kWindowEnd, 60);
    std::vector<std::u16string> ids;
    auto read = [&] {
        ExpandedJobsViewPages::Rows page = pages.Next(db);
        for (const auto& row : page) {
            ids.push_back(row->GetExpandedScheduledItemID());
        }
    };
    read();
    read();
    const ExpandedJobsViewPages::Key cursor = *pages.LastKey();
    // Among the rows already read, at the cursor's own time on both sides of it, and among the
    // rows still to come.
    StoreOccurrences({{u"NEW-READ", cursor.occurrence + 60},
                      {u"Z" + cursor.id, cursor.occurrence},
                      {u"0" + cursor.id, cursor.occurrence},
                      {u"NEW-COMING", kWindowStart + 30}});
    while (!pages.AtEnd()) {
        read();
    }

    const std::set<std::u16string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size()) << "a row came twice";
    for (const auto& [id, time] : ScatteredOccurrences(count)) {
        if (time >= kWindowStart && time <= kWindowEnd) {
            EXPECT_EQ(distinct.count(id), 1u) << "lost " << std::string(id.begin(), id.end());
        }
    }
    EXPECT_EQ(distinct.count(u"NEW-COMING"), 1u);
    EXPECT_EQ(distinct.count(u"0" + cursor.id), 1u); // after the cursor within its time
    // Those before the cursor come with the next load, which the rise of the version brings.
    EXPECT_EQ(distinct.count(u"NEW-READ"), 0u);
    EXPECT_EQ(distinct.count(u"Z" + cursor.id), 0u);
}

} // namespace
