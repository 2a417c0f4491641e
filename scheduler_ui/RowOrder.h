#pragma once

#include "data/SimpleObject.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The order of the list views' rows: by one column and a direction. Each view names the kind of
// value of the columns it sorts by; a column it does not name gives no order. Texts compare by
// UTF-16 code units, case-sensitively; flags put false first. The sort is not stable.
namespace RowOrder {

enum class Kind { Text, Integer, Integer64, Flag };
using ColumnKinds = std::map<std::u16string, Kind>;

// Whether a comes before b in ascending order of the column.
bool Less(const DataManager::SimpleObject& a, const DataManager::SimpleObject& b,
          const std::u16string& column, Kind kind);

template <typename Row>
void Sort(std::vector<Row>& rows, const ColumnKinds& kinds, const std::u16string& column, bool ascending) {
    auto found = kinds.find(column);
    if (found == kinds.end()) {
        return;
    }
    Kind kind = found->second;
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return ascending ? Less(*a, *b, column, kind) : Less(*b, *a, column, kind);
    });
}

} // namespace RowOrder
