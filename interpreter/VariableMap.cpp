/*
 * Keeps a parser's variables by name in an ordered map of shared values, with a generation number
 * that lets a VariableSlot remember where a name was found. Locate fills a slot after a map
 * lookup, and Find in the header reuses that slot until Clear changes the generation. The
 * slot-taking Get, Set and GetUnshared all go through Find. The name-based Set copies a shared
 * stored value before setting a property on it.
 */
#include "interpreter/VariableMap.h"

#include <atomic>

namespace Larkwheel {

// One counter serves every map, so generations are unique in the process; it starts at 0 and is
// pre-incremented, so the first generation is 1 and a default slot (generation 0) never matches.
uint64_t VariableMap::NextGeneration() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

void VariableMap::Clear() {
    values_.clear();
    // Clearing frees the entries that slots point at; the new generation makes every older slot
    // miss in Find and look its name up again.
    generation_ = NextGeneration();
}

// Names come out in the map's key order, which compares them by code unit.
std::vector<std::u16string> VariableMap::Names() const {
    std::vector<std::u16string> names;
    names.reserve(values_.size());
    for (const auto& entry : values_) {
        names.push_back(entry.first);
    }
    return names;
}

std::shared_ptr<Value>* VariableMap::Locate(std::u16string_view name, VariableSlot& slot) {
    auto found = values_.find(name);
    if (found == values_.end()) {
        return nullptr;
    }
    // Map entries stay where they are until the map is cleared.
    slot = VariableSlot{generation_, &found->second};
    return slot.stored;
}

void VariableMap::Set(std::shared_ptr<Value> value, std::u16string_view name, VariableSlot& slot) {
    if (std::shared_ptr<Value>* stored = Find(name, slot)) {
        *stored = std::move(value);
    } else {
        values_.emplace(name, std::move(value));
    }
}

Value* VariableMap::GetUnshared(std::u16string_view name, VariableSlot& slot) {
    std::shared_ptr<Value>* stored = Find(name, slot);
    // A use count of 1 means the map's share is the only one, so the caller may change the value
    // in place without other holders seeing it.
    return stored && stored->use_count() == 1 ? stored->get() : nullptr;
}

void VariableMap::Set(Value* value, std::u16string_view name, std::u16string_view propertyName) {
    Set(ShareValue(value), name, propertyName);
}

void VariableMap::Set(std::shared_ptr<Value> value, std::u16string_view name,
                      std::u16string_view propertyName) {
    auto found = values_.find(name);
    if (found == values_.end()) {
        values_.emplace(name, std::move(value));
    } else if (!propertyName.empty()) {
        std::shared_ptr<Value>& stored = found->second;
        if (stored.use_count() > 1) {
            stored = ShareValue(Value::Clone(stored.get())); // a shared value is copied before it changes
        }
        // The property gets its own copy of `value`, so later changes to it do not reach other
        // holders of `value`.
        Value::SetProperty(Value::Clone(value.get()), stored.get(), std::u16string(propertyName));
    } else {
        found->second = std::move(value);
    }
}

Value* VariableMap::Get(std::u16string_view name, std::u16string_view propertyName) const {
    auto found = values_.find(name);
    if (found == values_.end()) {
        return nullptr;
    }
    return propertyName.empty() ? found->second.get()
                                : found->second->GetProperty(std::u16string(propertyName));
}

std::shared_ptr<Value> VariableMap::GetShared(std::u16string_view name) const {
    auto found = values_.find(name);
    return found == values_.end() ? nullptr : found->second;
}

Value* VariableMap::GetUnshared(std::u16string_view name) const {
    auto found = values_.find(name);
    return found != values_.end() && found->second.use_count() == 1 ? found->second.get() : nullptr;
}

} // namespace Larkwheel
