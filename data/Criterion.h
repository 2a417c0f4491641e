#pragma once

#include <cstdint>
#include <string>

namespace DataManager::Search {

// Comparison codes and the text each writes between column and value; any other code writes
// nothing there.
enum CriterionOperator : int32_t {
    kEqual = 0,          // " = "
    kNotEqual = 1,       // " <> "
    kLike = 2,           // " LIKE "
    kGreater = 3,        // " > "
    kGreaterOrEqual = 4, // " >= "
    kLess = 5,           // " < "
    kLessOrEqual = 6,    // " <= "
    kIs = 7,             // " IS "
};

// How a condition joins the one after it: 1 is " AND ", any other value " OR ".
enum CriterionJoin : int32_t {
    kOr = 0,
    kAnd = 1,
};

// One node of a condition chain: a column compared with a value, optionally preceded by a
// parenthesised group (the first node of another chain) and followed by the next node. The value
// is written exactly as given: the caller adds quotes and escaping. The caller owns every node.
struct Criterion {
    Criterion(std::u16string column, int32_t comparison, std::u16string value)
        : column(std::move(column)), value(std::move(value)), comparison(comparison) {}

    // Links `second` after this node with the join, in both directions.
    void Chain(Criterion& second, int32_t join) {
        next = &second;
        nextJoin = join;
        second.previous = this;
        second.previousJoin = join;
    }

    std::u16string column; // empty for a node that only carries a group
    std::u16string value;
    int32_t comparison;
    Criterion* previous = nullptr; // kept for the callers; the SQL is built forwards
    int32_t previousJoin = kOr;
    Criterion* next = nullptr;
    int32_t nextJoin = kOr;
    Criterion* group = nullptr;
    int32_t groupJoin = kOr; // the join after the group
};

} // namespace DataManager::Search
