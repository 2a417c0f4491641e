/*
 * Keeps the line's parallel arrays as a doubly linked list over places that never move.
 */
#include "interpreter/Line.h"

namespace Larkwheel {

LineItems Line::Items() const {
    LineItems items;
    // size_ counts only linked items, so places already removed are skipped and not reserved.
    items.reserve(size_);
    for (Expression* item : *this) {
        items.push_back(item);
    }
    return items;
}

void Line::Append(Expression* item) {
    const auto place = static_cast<int32_t>(items_.size());
    items_.push_back(item);
    next_.push_back(-1);
    previous_.push_back(tail_);
    linked_.push_back(true);
    if (tail_ >= 0) {
        next_[static_cast<size_t>(tail_)] = place;
    } else {
        head_ = place;
    }
    tail_ = place;
    ++size_;
}

void Line::Remove(int32_t place) {
    const auto at = static_cast<size_t>(place);
    const int32_t before = previous_[at];
    const int32_t after = next_[at];
    if (before >= 0) {
        next_[static_cast<size_t>(before)] = after;
    } else {
        head_ = after;
    }
    if (after >= 0) {
        previous_[static_cast<size_t>(after)] = before;
    } else {
        tail_ = before;
    }
    // The item stays in items_; only the links and this flag change, so Holds then reports false
    // for the place.
    linked_[at] = false;
    --size_;
}

} // namespace Larkwheel
