/*
 * Keeps the process-wide map from lower-cased namespace, class and property name to the property
 * templates it owns. Instance builds the registry on its first call and runs the property
 * registrations, whose objects call Register on it. Every lookup folds its keys the same way
 * Register does, so a name matches whatever its case. Clear deletes every stored template and
 * empties the map.
 */
#include "interpreter/PropertyRegistry.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/Registries.h"
#include "interpreter/TextCase.h"

namespace Larkwheel {

PropertyRegistry& PropertyRegistry::Instance() {
    return FirstUseInstance<PropertyRegistry>([] { return new PropertyRegistry; }, &RunPropertyRegistrations);
}

void PropertyRegistry::Register(PropertyTemplate* property) {
    // operator[] creates any missing namespace or class level, and a new slot starts out null.
    PropertyTemplate*& slot =
        namespaces_[ToLowerCopy(property->GetNamespace())][ToLowerCopy(property->GetClassName())]
                   [ToLowerCopy(property->GetName())];
    // Registering the same template again keeps it alive. A different template frees the old one;
    // on a first registration the slot is null and the delete does nothing.
    if (slot != property) {
        delete slot;
    }
    slot = property;
}

std::vector<std::u16string> PropertyRegistry::ListNamespaces() const {
    return KeysOf(namespaces_);
}

std::vector<std::u16string> PropertyRegistry::ListClasses(const std::u16string& space) const {
    auto found = namespaces_.find(ToLowerCopy(space));
    // An unknown namespace gives an empty list rather than an error.
    return found == namespaces_.end() ? std::vector<std::u16string>{} : KeysOf(found->second);
}

const PropertyRegistry::PropertyMap* PropertyRegistry::FindClass(const std::u16string& space,
                                                                 const std::u16string& className) const {
    auto spaceEntry = namespaces_.find(ToLowerCopy(space));
    if (spaceEntry == namespaces_.end()) {
        return nullptr;
    }
    auto classEntry = spaceEntry->second.find(ToLowerCopy(className));
    return classEntry == spaceEntry->second.end() ? nullptr : &classEntry->second;
}

PropertyRegistry::PropertyMap PropertyRegistry::GetClassProperties(const std::u16string& space,
                                                                   const std::u16string& className) const {
    const PropertyMap* properties = FindClass(space, className);
    // Returns a copy of the map, so callers cannot change the registry through it; an unknown
    // class gives an empty map.
    return properties ? *properties : PropertyMap{};
}

PropertyTemplate* PropertyRegistry::Find(const std::u16string& space, const std::u16string& className,
                                         const std::u16string& name) const {
    const PropertyMap* properties = FindClass(space, className);
    if (properties == nullptr) {
        return nullptr;
    }
    // The name is folded as Register folded it, so "Width" finds a template stored under "width".
    auto found = properties->find(ToLowerCopy(name));
    return found == properties->end() ? nullptr : found->second;
}

void PropertyRegistry::Clear() {
    for (auto& [space, classes] : namespaces_) {
        for (auto& [className, properties] : classes) {
            for (auto& [name, property] : properties) {
                delete property;
            }
        }
    }
    // Runs after the deletes so that the map holds no pointers to freed templates.
    namespaces_.clear();
}

} // namespace Larkwheel
