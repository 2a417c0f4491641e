#pragma once

#include "interpreter/Entity.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace Larkwheel {

// A script's entities in text order, looked up by their position like an ordered map from position
// to entity (`first` is the position, `second` the entity). They sit side by side in one array
// instead of one allocation and one tree node each, which also links each to its neighbours; an
// entity never moves once the table is built.
class EntityTable {
public:
    struct Entry {
        int32_t first;
        Entity* second;
    };

    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        iterator(std::vector<Entity>* items, size_t index) : items_(items), index_(index) { Load(); }
        const Entry& operator*() const { return entry_; }
        const Entry* operator->() const { return &entry_; }
        iterator& operator++() {
            ++index_;
            Load();
            return *this;
        }
        iterator& operator--() {
            --index_;
            Load();
            return *this;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }
        bool operator!=(const iterator& other) const { return index_ != other.index_; }

    private:
        void Load() {
            Entity* entity = index_ < items_->size() ? &(*items_)[index_] : nullptr;
            entry_ = {entity != nullptr ? entity->position : 0, entity};
        }

        std::vector<Entity>* items_;
        size_t index_;
        Entry entry_{};
    };

    // Cuts `text`, which must outlive the table, into entities; the first character has position
    // `firstPosition`. Returns the first entity, or null for an empty text.
    Entity* Build(const std::u16string& text, int32_t firstPosition);

    iterator begin() { return iterator(&items_, 0); }
    iterator end() { return iterator(&items_, items_.size()); }
    iterator find(int32_t position);
    // The first entity at or after `position`.
    iterator lower_bound(int32_t position) { return iterator(&items_, FirstIndexAtOrAfter(position)); }
    // The first entity after `position`.
    iterator upper_bound(int32_t position) { return iterator(&items_, FirstIndexAfter(position)); }
    // The entity at `position`; throws std::out_of_range when none starts there.
    Entity* at(int32_t position);
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Forgets every entity and lets go of their memory.
    void clear() { std::vector<Entity>().swap(items_); }

private:
    size_t FirstIndexAtOrAfter(int32_t position) const;
    size_t FirstIndexAfter(int32_t position) const;

    std::vector<Entity> items_;
};

} // namespace Larkwheel
