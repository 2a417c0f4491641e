#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DataManager {

// The column names of a run of rows, shared by every row of that run: a result of thousands of
// rows holds its names once.
class ResultColumns {
public:
    explicit ResultColumns(std::vector<std::u16string> names) : names_(std::move(names)) {}

    const std::vector<std::u16string>& Names() const { return names_; }
    // The position of the column, or npos.
    size_t IndexOf(std::u16string_view name) const;

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    std::vector<std::u16string> names_;
};

// One row of a result: a value per column, the names shared with the other rows of its result. A
// name appears once; lookup is by name, as the rows' consumers find their columns.
class ResultRow {
public:
    using Cell = std::pair<const std::u16string, std::u16string>;

    ResultRow() = default;
    // A row of its own from (name, value) pairs; a repeated name keeps its first value.
    ResultRow(std::initializer_list<Cell> cells);
    // `values` holds one value per name of `columns`, in the same order.
    ResultRow(std::shared_ptr<const ResultColumns> columns, std::vector<std::u16string> values);

    // The column's value, or null when the row has no such column.
    const std::u16string* Find(std::u16string_view name) const;
    // The column's value; std::out_of_range when the row has no such column.
    const std::u16string& at(std::u16string_view name) const;
    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }

    const std::vector<std::u16string>& Names() const;
    const std::vector<std::u16string>& Values() const { return values_; }

    // Equal when both hold the same names with the same values, in any order.
    friend bool operator==(const ResultRow& left, const ResultRow& right);
    friend bool operator!=(const ResultRow& left, const ResultRow& right) { return !(left == right); }

private:
    std::shared_ptr<const ResultColumns> columns_;
    std::vector<std::u16string> values_;
};

// The rows of a result in the order the service sent them.
using ResultSet = std::vector<ResultRow>;

} // namespace DataManager
