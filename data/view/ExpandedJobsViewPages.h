#pragma once

#include "data/Database.h"
#include "data/view/ExpandedJobsView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Scheduler::DbView::Search {

// The rows of ExpandedJobsView in a window of OccurrenceDateTime, read a page at a time, latest
// first (by OccurrenceDateTime, then ExpandedScheduledItemID, both descending). Each page is one
// exchange of at most `pageSize` rows, so that neither the service nor the client ever holds the
// whole window as one result. A page starts after the last row of the page before, by that row's
// key and not by a count: a row that comes or goes between two pages moves no other row into or
// out of the pages still to come, so no row is read twice or skipped.
class ExpandedJobsViewPages {
public:
    using Rows = std::vector<std::unique_ptr<ExpandedJobsView>>;

    // Where the pages read so far end: the key of the last row read.
    struct Key {
        int64_t occurrence = 0;
        std::u16string id;
    };

    static constexpr size_t kDefaultPageSize = 2000;

    // A bound of 0 leaves that side of the window open.
    ExpandedJobsViewPages(int64_t windowStart, int64_t windowEnd, size_t pageSize = kDefaultPageSize);

    // The next page; empty once the window has been read to its end.
    Rows Next(DataManager::Database& database);
    bool AtEnd() const { return atEnd_; }
    // The key of the last row read so far; none before the first row.
    const std::optional<Key>& LastKey() const { return last_; }

    // Whether the row comes after the key's row in the pages' order: a page after the one that
    // ended with the key holds it.
    static bool ComesAfter(const ExpandedJobsView& row, const Key& key);
    // The same for the row of key `own`.
    static bool ComesAfter(const Key& own, const Key& key);

private:
    int64_t windowStart_;
    int64_t windowEnd_;
    size_t pageSize_;
    std::optional<Key> last_;
    bool atEnd_ = false;
};

} // namespace Scheduler::DbView::Search
