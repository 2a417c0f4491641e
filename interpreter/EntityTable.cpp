/*
 * Builds a script's entities in one pass: each character is offered to the last entity and starts
 * a new one when refused. Neighbours are then linked by flags, since the entities sit side by
 * side. Lookups by position are binary searches, which rely on positions rising along the vector
 * as Build assigns them.
 */
#include "interpreter/EntityTable.h"

#include <algorithm>
#include <stdexcept>

namespace Larkwheel {

Entity* EntityTable::Build(const std::u16string& text, int32_t firstPosition) {
    clear();
    // At most one entity per character, so the table never moves while it is cut; the pages of the
    // room left over are never touched, so they take address space only.
    items_.reserve(text.size());
    int32_t position = firstPosition;
    for (const char16_t& c : text) {
        if (items_.empty() || !items_.back().Accept(c)) {
            Entity& entity = items_.emplace_back(&c);
            entity.position = position;
        }
        ++position;
    }
    // Done after the loop, since only then is the last entity known.
    for (size_t i = 0; i < items_.size(); ++i) {
        items_[i].hasPrevious_ = i != 0;
        items_[i].hasNext_ = i + 1 != items_.size();
    }
    return items_.empty() ? nullptr : &items_.front();
}

size_t EntityTable::FirstIndexAtOrAfter(int32_t position) const {
    auto found = std::lower_bound(items_.begin(), items_.end(), position,
                                  [](const Entity& entity, int32_t at) { return entity.position < at; });
    return static_cast<size_t>(found - items_.begin());
}

size_t EntityTable::FirstIndexAfter(int32_t position) const {
    auto found = std::upper_bound(items_.begin(), items_.end(), position,
                                  [](int32_t at, const Entity& entity) { return at < entity.position; });
    return static_cast<size_t>(found - items_.begin());
}

EntityTable::iterator EntityTable::find(int32_t position) {
    size_t index = FirstIndexAtOrAfter(position);
    // A miss yields end(), as a map's find does.
    return iterator(&items_,
                    index < items_.size() && items_[index].position == position ? index : items_.size());
}

Entity* EntityTable::at(int32_t position) {
    size_t index = FirstIndexAtOrAfter(position);
    // Example: with entities at 0 and 3, at(2) lands on index 1 (position 3) and throws.
    if (index == items_.size() || items_[index].position != position) {
        throw std::out_of_range("no entity starts at this position");
    }
    return &items_[index];
}

} // namespace Larkwheel
