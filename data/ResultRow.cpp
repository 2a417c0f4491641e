/*
 * Implements column lookup and row building: ResultColumns finds a name by a linear scan, and a
 * row turns a name into an index through its shared columns, then reads the value at that index. A
 * row built from pairs drops repeated names. A row built from shared columns relies on its values
 * lining up with the names. Equality matches values by name, not position.
 */
#include "data/ResultRow.h"

#include <stdexcept>

namespace DataManager {

size_t ResultColumns::IndexOf(std::u16string_view name) const {
    // Rows have a handful of columns: a scan beats any index.
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return i;
        }
    }
    return npos;
}

ResultRow::ResultRow(std::initializer_list<Cell> cells) {
    std::vector<std::u16string> names;
    for (const Cell& cell : cells) {
        // A later pair with a seen name is skipped, so {a,1},{b,2},{a,3} gives names a,b and
        // values 1,2.
        bool repeated = false;
        for (const std::u16string& name : names) {
            repeated = repeated || name == cell.first;
        }
        if (!repeated) {
            names.push_back(cell.first);
            values_.push_back(cell.second);
        }
    }
    columns_ = std::make_shared<const ResultColumns>(std::move(names));
}

ResultRow::ResultRow(std::shared_ptr<const ResultColumns> columns, std::vector<std::u16string> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

const std::u16string* ResultRow::Find(std::u16string_view name) const {
    // A default-constructed row has no columns, so every lookup answers null.
    size_t index = columns_ ? columns_->IndexOf(name) : ResultColumns::npos;
    return index == ResultColumns::npos ? nullptr : &values_[index];
}

const std::u16string& ResultRow::at(std::u16string_view name) const {
    const std::u16string* value = Find(name);
    if (!value) {
        throw std::out_of_range("the row has no such column");
    }
    return *value;
}

const std::vector<std::u16string>& ResultRow::Names() const {
    static const std::vector<std::u16string> kNone;
    return columns_ ? columns_->Names() : kNone;
}

bool operator==(const ResultRow& left, const ResultRow& right) {
    // With equal sizes, each left name found in right with an equal value makes them equal,
    // whatever the column order.
    if (left.size() != right.size()) {
        return false;
    }
    const std::vector<std::u16string>& names = left.Names();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::u16string* value = right.Find(names[i]);
        if (!value || *value != left.values_[i]) {
            return false;
        }
    }
    return true;
}

} // namespace DataManager
