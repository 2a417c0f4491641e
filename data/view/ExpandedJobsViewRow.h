#pragma once

#include "data/view/ExpandedJobsView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Scheduler::DbView {

// One row of ExpandedJobsView as a list holds it for long: the view's columns packed one after
// another in a single text, with where each ends. A row object keeps a map node, a name and a value
// per column (some 2.6 KB a row); this keeps the values alone (a few hundred bytes), so that a list
// of a year of occurrences fits in memory. Read with the same typed access as a row object; a
// command that works on a row takes a row object again (ToView).
class ExpandedJobsViewRow {
public:
    explicit ExpandedJobsViewRow(const ExpandedJobsView& view);

    // The column's text, valid as long as the row; Scheduler::Exception (-1) "Field '<name>' is not
    // initialized." for a column the view does not have, as a row object does.
    std::u16string_view GetField(std::u16string_view name) const;
    // Read as the row object reads them.
    int32_t GetFieldInt(std::u16string_view name) const;
    int64_t GetFieldInt64(std::u16string_view name) const;
    bool GetFieldBool(std::u16string_view name) const;

    // The row as a row object, with every column as the view gave it.
    std::unique_ptr<ExpandedJobsView> ToView() const;

private:
    std::u16string_view FieldAt(size_t column) const;

    std::u16string values_;
    std::array<uint32_t, ExpandedJobsView::kColumnCount> ends_{};
};

} // namespace Scheduler::DbView
