#pragma once

#include "interpreter/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Larkwheel {

// Where one variable of a map is kept, found once by name and reused while the map has not been
// cleared since; a script's variable node keeps one so that it looks its name up only once. The
// map's generation, unique in the process, also tells which map filled it.
struct VariableSlot {
    uint64_t generation = 0;
    std::shared_ptr<Value>* stored = nullptr;
};

// A parser's variables by their case-sensitive name, leading "$" included, each a value the map
// holds a share of: the lines that read a variable share its value instead of copying it.
class VariableMap {
public:
    // Takes over `value`. A new name stores the value as the variable; an existing name with a
    // property name sets that property of the stored value (which may throw); an existing name
    // without one replaces the stored value.
    void Set(Value* value, std::u16string_view name, std::u16string_view propertyName);
    // The same with a value that others may share: stored as it is, never changed in place while
    // it is shared (a property set on a shared value goes to a copy first).
    void Set(std::shared_ptr<Value> value, std::u16string_view name, std::u16string_view propertyName);
    // The stored value, or its property when a property name is given; null when missing.
    Value* Get(std::u16string_view name, std::u16string_view propertyName) const;
    // The stored value itself, for sharing; null when missing.
    std::shared_ptr<Value> GetShared(std::u16string_view name) const;
    // The stored value when nothing but the map holds it, else null.
    Value* GetUnshared(std::u16string_view name) const;
    void Clear();
    bool Empty() const { return values_.empty(); }
    // The names of the variables, in order.
    std::vector<std::u16string> Names() const;

    // The same as Get and Set without a property name, through a slot that remembers where the
    // name was found.
    Value* Get(std::u16string_view name, VariableSlot& slot) {
        std::shared_ptr<Value>* stored = Find(name, slot);
        return stored ? stored->get() : nullptr;
    }
    void Set(std::shared_ptr<Value> value, std::u16string_view name, VariableSlot& slot);
    // The same as GetUnshared, through a slot.
    Value* GetUnshared(std::u16string_view name, VariableSlot& slot);
    // Where the variable's value is kept, through a slot; null when the name is missing.
    std::shared_ptr<Value>* Find(std::u16string_view name, VariableSlot& slot) {
        // A slot filled since the map was last cleared is read here, without a call: a loop reads
        // its variables on every step.
        if (slot.generation == generation_) {
            return slot.stored;
        }
        return Locate(name, slot);
    }

private:
    // The stored value of `name` found by its name, filling the slot; null when missing.
    std::shared_ptr<Value>* Locate(std::u16string_view name, VariableSlot& slot);

    std::map<std::u16string, std::shared_ptr<Value>, std::less<>> values_;
    // Changes whenever the map is cleared (the stored places are gone then); unique per process, so
    // that a slot filled by another map never matches.
    uint64_t generation_ = NextGeneration();
    static uint64_t NextGeneration();
};

} // namespace Larkwheel
