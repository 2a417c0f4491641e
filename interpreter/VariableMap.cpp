#include "interpreter/VariableMap.h"

namespace Larkwheel {

void VariableMap::Set(Value* value, const std::u16string& name, const std::u16string& propertyName) {
    auto found = values_.find(name);
    if (found == values_.end()) {
        values_.emplace(name, value);
    } else if (!propertyName.empty()) {
        Value::SetProperty(value, found->second.get(), propertyName);
    } else {
        found->second.reset(value);
    }
}

Value* VariableMap::Get(const std::u16string& name, const std::u16string& propertyName) const {
    auto found = values_.find(name);
    if (found == values_.end()) {
        return nullptr;
    }
    return propertyName.empty() ? found->second.get() : found->second->GetProperty(propertyName);
}

} // namespace Larkwheel
