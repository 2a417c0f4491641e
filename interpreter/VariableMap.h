#pragma once

#include "interpreter/Value.h"

#include <map>
#include <memory>
#include <string>

namespace Larkwheel {

// A parser's variables by their case-sensitive name, leading "$" included, each an owned value.
class VariableMap {
public:
    // Takes over `value`. A new name stores the value as the variable; an existing name with a
    // property name sets that property of the stored value (which may throw); an existing name
    // without one replaces the stored value.
    void Set(Value* value, const std::u16string& name, const std::u16string& propertyName);
    // The same with a value that others may share: stored as it is, never changed in place while
    // it is shared (a property set on a shared value goes to a copy first).
    void Set(std::shared_ptr<Value> value, const std::u16string& name, const std::u16string& propertyName);
    // The stored value, or its property when a property name is given; null when missing.
    Value* Get(const std::u16string& name, const std::u16string& propertyName) const;
    // The stored value itself, for sharing; null when missing.
    std::shared_ptr<Value> GetShared(const std::u16string& name) const;
    // The stored value when nothing but the map holds it, else null.
    Value* GetUnshared(const std::u16string& name) const;
    void Clear() { values_.clear(); }
    bool Empty() const { return values_.empty(); }

private:
    std::map<std::u16string, std::shared_ptr<Value>> values_;
};

} // namespace Larkwheel
