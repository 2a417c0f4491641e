/*
 * Packs every column of an ExpandedJobsView into one string, with ends_ holding the offset just
 * past each column, so a column is read back as a slice of that string. Columns are identified by
 * their position in ExpandedJobsView::ColumnNames(), the same list used for packing, reading and
 * ToView. Lookups by name scan that list, typed getters parse the slice, and ToView rebuilds a
 * whole view from the slices.
 */
#include "data/view/ExpandedJobsViewRow.h"

#include "data/SchedulerException.h"
#include "helpers/LeadingInteger.h"

namespace Scheduler::DbView {

using Larkwheel::Helper::ReadLeadingInteger;

ExpandedJobsViewRow::ExpandedJobsViewRow(const ExpandedJobsView& view) {
    const auto& names = ExpandedJobsView::ColumnNames();
    const DataManager::FieldMap& fields = view.GetFields();
    // The first pass sums the column lengths so that reserve allocates the packed text once, at
    // its exact size.
    size_t total = 0;
    for (std::u16string_view name : names) {
        total += fields.at(std::u16string(name)).size();
    }
    values_.reserve(total);
    for (size_t column = 0; column < names.size(); ++column) {
        values_ += fields.at(std::u16string(names[column]));
        // ends_ is cumulative: columns "ab", "" and "xyz" give ends 2, 2 and 5.
        ends_[column] = static_cast<uint32_t>(values_.size());
    }
}

std::u16string_view ExpandedJobsViewRow::FieldAt(size_t column) const {
    // With ends 2, 2, 5, column 2 starts at ends_[1] = 2 and takes 5 - 2 = 3 characters, giving
    // "xyz"; column 1 is empty.
    const size_t begin = column == 0 ? 0 : ends_[column - 1];
    return std::u16string_view(values_).substr(begin, ends_[column] - begin);
}

std::u16string_view ExpandedJobsViewRow::GetField(std::u16string_view name) const {
    const auto& names = ExpandedJobsView::ColumnNames();
    for (size_t column = 0; column < names.size(); ++column) {
        if (names[column] == name) {
            return FieldAt(column);
        }
    }
    // Reached only when the name matches no column name exactly.
    throw Scheduler::Exception(u"Field '" + std::u16string(name) + u"' is not initialized.");
}

int32_t ExpandedJobsViewRow::GetFieldInt(std::u16string_view name) const {
    return ReadLeadingInteger<int32_t>(GetField(name));
}

int64_t ExpandedJobsViewRow::GetFieldInt64(std::u16string_view name) const {
    return ReadLeadingInteger<int64_t>(GetField(name));
}

bool ExpandedJobsViewRow::GetFieldBool(std::u16string_view name) const {
    const std::u16string_view text = GetField(name);
    // The literal "true" counts as true; any other text is true when its leading integer is not 0.
    return text == u"true" || ReadLeadingInteger<int32_t>(text) != 0;
}

std::unique_ptr<ExpandedJobsView> ExpandedJobsViewRow::ToView() const {
    auto view = std::make_unique<ExpandedJobsView>();
    const auto& names = ExpandedJobsView::ColumnNames();
    for (size_t column = 0; column < names.size(); ++column) {
        // The view receives strings built from the slices, so it does not depend on this row's
        // storage.
        view->SetField(std::u16string(names[column]), std::u16string(FieldAt(column)));
    }
    return view;
}

} // namespace Scheduler::DbView
