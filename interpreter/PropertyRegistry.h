#pragma once

#include "interpreter/PropertyTemplate.h"

#include <map>
#include <string>
#include <vector>

namespace Larkwheel {

// The process-wide registry of object properties, keyed by lower-case namespace, class and
// property name. Filled on first use by the installed property registrations, then only read
// until Clear.
class PropertyRegistry {
public:
    using PropertyMap = std::map<std::u16string, PropertyTemplate*>;
    using ClassMap = std::map<std::u16string, PropertyMap>;

    static PropertyRegistry& Instance();

    // Takes ownership; a template under the same three keys replaces the stored one.
    void Register(PropertyTemplate* property);
    std::vector<std::u16string> ListNamespaces() const;
    std::vector<std::u16string> ListClasses(const std::u16string& space) const;
    PropertyMap GetClassProperties(const std::u16string& space, const std::u16string& className) const;
    PropertyTemplate* Find(const std::u16string& space, const std::u16string& className,
                           const std::u16string& name) const;
    // Deletes every template; nothing registers again afterwards.
    void Clear();

private:
    PropertyRegistry() = default;
    const PropertyMap* FindClass(const std::u16string& space, const std::u16string& className) const;

    std::map<std::u16string, ClassMap> namespaces_;
};

// Registers a new T in the property registry as a side effect of its construction.
template <typename T>
class PropertyTemplateInstance : public T {
public:
    PropertyTemplateInstance() { PropertyRegistry::Instance().Register(new T); }
};

} // namespace Larkwheel
