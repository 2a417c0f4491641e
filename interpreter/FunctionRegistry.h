#pragma once

#include "interpreter/FunctionTemplate.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Larkwheel {

// The process-wide registry of built-in functions, keyed by lower-case namespace and lower-case
// function name. Filled on first use by the installed family registrations (BuiltinRegistration.h),
// then only read until Clear.
class FunctionRegistry {
public:
    using NameMap = std::map<std::u16string, FunctionTemplate*>;

    static FunctionRegistry& Instance();

    // Takes ownership; a template under the same two keys replaces the stored one.
    void Register(FunctionTemplate* function);
    // A new instance owned by the caller; throws for an unknown namespace or function.
    FunctionTemplate* CreateInstance(const std::u16string& space, const std::u16string& name,
                                     bool securityFlag, ErrorObject* errorObject) const;
    FunctionTemplate* Find(const std::u16string& space, const std::u16string& name) const;
    bool IsNamespace(const std::u16string& space) const;
    bool IsFunction(const std::u16string& space, const std::u16string& name) const;
    std::vector<std::u16string> ListNamespaces() const;
    NameMap GetNamespaceFunctions(const std::u16string& space) const;
    // Deletes every template; nothing registers again afterwards.
    void Clear();
    // Changes whenever a template is replaced or deleted, so that a template found earlier may be
    // used again while it is unchanged.
    uint64_t Generation() const { return generation_; }

private:
    FunctionRegistry() = default;

    std::map<std::u16string, NameMap> namespaces_;
    uint64_t generation_ = 0;
};

// Registers a new T in the function registry as a side effect of its construction.
template <typename T>
class FunctionTemplateInstance : public T {
public:
    FunctionTemplateInstance() { FunctionRegistry::Instance().Register(new T); }
};

} // namespace Larkwheel
