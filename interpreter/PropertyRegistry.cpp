#include "interpreter/PropertyRegistry.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/TextCase.h"

#include <atomic>
#include <mutex>

namespace Larkwheel {

PropertyRegistry& PropertyRegistry::Instance() {
    // Never destroyed: the registered templates stay reachable until Clear or the process ends.
    static PropertyRegistry* registry = new PropertyRegistry;
    static std::atomic<bool> ready{false};
    if (!ready.load(std::memory_order_acquire)) {
        // Recursive: the registering objects call Instance again while registration runs.
        static std::recursive_mutex firstUse;
        std::lock_guard<std::recursive_mutex> guard(firstUse);
        if (!registry->registered_) {
            registry->registered_ = true;
            RunPropertyRegistrations();
            ready.store(true, std::memory_order_release);
        }
    }
    return *registry;
}

void PropertyRegistry::Register(PropertyTemplate* property) {
    PropertyTemplate*& slot =
        namespaces_[ToLowerCopy(property->GetNamespace())][ToLowerCopy(property->GetClassName())]
                   [ToLowerCopy(property->GetName())];
    if (slot != property) {
        delete slot;
    }
    slot = property;
}

std::vector<std::u16string> PropertyRegistry::ListNamespaces() const {
    std::vector<std::u16string> keys;
    for (const auto& entry : namespaces_) {
        keys.push_back(entry.first);
    }
    return keys;
}

std::vector<std::u16string> PropertyRegistry::ListClasses(const std::u16string& space) const {
    std::vector<std::u16string> keys;
    auto found = namespaces_.find(ToLowerCopy(space));
    if (found != namespaces_.end()) {
        for (const auto& entry : found->second) {
            keys.push_back(entry.first);
        }
    }
    return keys;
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
    return properties ? *properties : PropertyMap{};
}

PropertyTemplate* PropertyRegistry::Find(const std::u16string& space, const std::u16string& className,
                                         const std::u16string& name) const {
    const PropertyMap* properties = FindClass(space, className);
    if (properties == nullptr) {
        return nullptr;
    }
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
    namespaces_.clear();
}

} // namespace Larkwheel
