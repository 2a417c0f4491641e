/*
 * Maps lower-cased namespace and function names to the function templates the registry owns, with
 * Instance giving the single registry made through FirstUseInstance. Register and Clear are the
 * only writers and move the generation counter. Every lookup lower-cases its arguments the same
 * way and only reads. CreateInstance hands out new objects from a template's New, while Find and
 * GetNamespaceFunctions give pointers the registry still owns.
 */
#include "interpreter/FunctionRegistry.h"

#include "helpers/Exception.h"
#include "interpreter/BuiltinRegistration.h"
#include "interpreter/Registries.h"
#include "interpreter/TextCase.h"

namespace Larkwheel {

FunctionRegistry& FunctionRegistry::Instance() {
    return FirstUseInstance<FunctionRegistry>([] { return new FunctionRegistry; }, &RunFunctionRegistrations);
}

void FunctionRegistry::Register(FunctionTemplate* function) {
    // operator[] makes a null slot for a new pair of keys, so a first registration deletes nothing
    // yet still bumps the generation.
    FunctionTemplate*& slot =
        namespaces_[ToLowerCopy(function->GetNamespace())][ToLowerCopy(function->GetName())];
    // Registering the same pointer again leaves both the template and the generation untouched.
    if (slot != function) {
        delete slot;
        ++generation_;
    }
    slot = function;
}

FunctionTemplate* FunctionRegistry::CreateInstance(const std::u16string& space, const std::u16string& name,
                                                   bool securityFlag, ErrorObject* errorObject) const {
    auto spaceEntry = namespaces_.find(ToLowerCopy(space));
    if (spaceEntry == namespaces_.end()) {
        // The message shows the names as the caller wrote them, not lower-cased.
        throw Helper::Exception(u"Namespace '" + space + u"' not found.");
    }
    auto function = spaceEntry->second.find(ToLowerCopy(name));
    if (function == spaceEntry->second.end()) {
        throw Helper::Exception(u"Function '" + space + u"." + name + u"' not found.");
    }
    return function->second->New(securityFlag, errorObject);
}

FunctionTemplate* FunctionRegistry::Find(const std::u16string& space, const std::u16string& name) const {
    auto spaceEntry = namespaces_.find(ToLowerCopy(space));
    if (spaceEntry == namespaces_.end()) {
        return nullptr;
    }
    auto function = spaceEntry->second.find(ToLowerCopy(name));
    return function == spaceEntry->second.end() ? nullptr : function->second;
}

bool FunctionRegistry::IsNamespace(const std::u16string& space) const {
    return namespaces_.count(ToLowerCopy(space)) != 0;
}

bool FunctionRegistry::IsFunction(const std::u16string& space, const std::u16string& name) const {
    return Find(space, name) != nullptr;
}

std::vector<std::u16string> FunctionRegistry::ListNamespaces() const {
    return KeysOf(namespaces_);
}

FunctionRegistry::NameMap FunctionRegistry::GetNamespaceFunctions(const std::u16string& space) const {
    auto found = namespaces_.find(ToLowerCopy(space));
    return found == namespaces_.end() ? NameMap{} : found->second;
}

void FunctionRegistry::Clear() {
    for (auto& [space, functions] : namespaces_) {
        for (auto& [name, function] : functions) {
            delete function;
        }
    }
    namespaces_.clear();
    ++generation_;
}

} // namespace Larkwheel
