#pragma once

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The order of the list views' rows: by one column and a direction. Each view names the kind of
// value of the columns it sorts by; a column it does not name gives no order. Texts compare by
// UTF-16 code units, case-sensitively; flags put false first. The sort is not stable.
namespace RowOrder {

enum class Kind { Text, Integer, Integer64, Flag };
using ColumnKinds = std::map<std::u16string, Kind>;

// Whether a comes before b in ascending order of the column. Rows are row objects, or anything
// with the same typed access to their columns.
template <typename Row>
bool Less(const Row& a, const Row& b, const std::u16string& column, Kind kind) {
    switch (kind) {
    case Kind::Text:
        return a.GetField(column) < b.GetField(column);
    case Kind::Integer:
        return a.GetFieldInt(column) < b.GetFieldInt(column);
    case Kind::Integer64:
        return a.GetFieldInt64(column) < b.GetFieldInt64(column);
    case Kind::Flag:
        return !a.GetFieldBool(column) && b.GetFieldBool(column);
    }
    return false;
}

// Whether row a comes before row b in the order; rows are pointers to row objects. With a tie
// column (a text column that no two rows share, such as the row's id), rows equal in the column
// stand in the tie column's order in the same direction, so that the order is total and a row can be found
// in the sorted rows by a binary search (Find).
struct Before {
    std::u16string column;
    Kind kind;
    bool ascending;
    std::u16string tieColumn;

    template <typename Row>
    bool operator()(const Row& a, const Row& b) const {
        if (ascending ? Less(*a, *b, column, kind) : Less(*b, *a, column, kind)) {
            return true;
        }
        if (tieColumn.empty() || (ascending ? Less(*b, *a, column, kind) : Less(*a, *b, column, kind))) {
            return false;
        }
        return ascending ? a->GetField(tieColumn) < b->GetField(tieColumn)
                         : b->GetField(tieColumn) < a->GetField(tieColumn);
    }
};

// The order by the column, or none when the view does not name its kind.
inline std::optional<Before> OrderBy(const ColumnKinds& kinds, const std::u16string& column, bool ascending,
                                     const std::u16string& tieColumn = u"") {
    auto found = kinds.find(column);
    if (found == kinds.end()) {
        return std::nullopt;
    }
    return Before{column, found->second, ascending, tieColumn};
}

template <typename Row>
void Sort(std::vector<Row>& rows, const ColumnKinds& kinds, const std::u16string& column, bool ascending,
          const std::u16string& tieColumn = u"") {
    if (std::optional<Before> before = OrderBy(kinds, column, ascending, tieColumn)) {
        std::sort(rows.begin(), rows.end(), *before);
    }
}

// The place of `row` in `rows`, sorted by the column with a tie column; -1 when it is not there.
template <typename Row, typename Element>
int Find(const std::vector<Element>& rows, const Row* row, const ColumnKinds& kinds,
         const std::u16string& column, bool ascending, const std::u16string& tieColumn) {
    std::optional<Before> before = OrderBy(kinds, column, ascending, tieColumn);
    if (!before) {
        return -1;
    }
    auto place =
        std::lower_bound(rows.begin(), rows.end(), row, [&](const Element& element, const Row* value) {
            return (*before)(static_cast<const Row*>(&*element), value);
        });
    return place != rows.end() && &**place == row ? static_cast<int>(place - rows.begin()) : -1;
}

// Adds `added` to `rows`, which are in that order already: sorts the added rows and merges them
// in, without sorting the rows again. A column that gives no order puts them at the end.
template <typename Row>
void MergeSorted(std::vector<Row>& rows, std::vector<Row>& added, const ColumnKinds& kinds,
                 const std::u16string& column, bool ascending, const std::u16string& tieColumn = u"") {
    std::optional<Before> before = OrderBy(kinds, column, ascending, tieColumn);
    if (!before) {
        std::move(added.begin(), added.end(), std::back_inserter(rows));
        return;
    }
    std::sort(added.begin(), added.end(), *before);
    std::vector<Row> merged;
    merged.reserve(rows.size() + added.size());
    std::merge(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(merged), *before);
    rows.swap(merged);
}

} // namespace RowOrder
