#include "interpreter/EntityTable.h"

#include <algorithm>
#include <stdexcept>

namespace Larkwheel {

Entity& EntityTable::Append(const char16_t* first, int32_t position) {
    Entity& entity = items_.emplace_back(first);
    entity.position = position;
    return entity;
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
    return iterator(&items_,
                    index < items_.size() && items_[index].position == position ? index : items_.size());
}

Entity* EntityTable::at(int32_t position) {
    size_t index = FirstIndexAtOrAfter(position);
    if (index == items_.size() || items_[index].position != position) {
        throw std::out_of_range("no entity starts at this position");
    }
    return &items_[index];
}

} // namespace Larkwheel
