/*
 * Connects the parser to the process-wide registries. The constructor takes the shared step-list
 * line compiler and registers the token prototypes. The lookups read the function and property
 * registries and return each entry's registered name rather than its key.
 */
#include "interpreter/LarkwheelParser.h"

#include "interpreter/FunctionRegistry.h"
#include "interpreter/LineCompilation.h"
#include "interpreter/PropertyRegistry.h"
#include "interpreter/TokenPrototypes.h"

namespace Larkwheel {

LarkwheelParser::LarkwheelParser() {
    lineCompiler = &LineCompilation::Compiler();
    RegisterTokenPrototypes();
}

FunctionTemplate* LarkwheelParser::FindFunction(const std::u16string& space, const std::u16string& name) {
    return FunctionRegistry::Instance().Find(space, name);
}

std::vector<std::u16string> LarkwheelParser::ListFunctionNames(const std::u16string& space) {
    std::vector<std::u16string> names;
    // Follows the registry map's own order and keeps only each entry's registered name, discarding
    // the key.
    for (const auto& [key, function] : FunctionRegistry::Instance().GetNamespaceFunctions(space)) {
        names.push_back(function->GetName());
    }
    return names;
}

std::vector<std::u16string> LarkwheelParser::ListPropertyNames(const std::u16string& space,
                                                               const std::u16string& className) {
    std::vector<std::u16string> names;
    for (const auto& [key, property] : PropertyRegistry::Instance().GetClassProperties(space, className)) {
        names.push_back(property->GetName());
    }
    return names;
}

} // namespace Larkwheel
