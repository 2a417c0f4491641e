/*
 * Builds and frees the process-wide list of token prototypes: one instance of each of thirty fixed
 * kinds, then one Function per registered built-in function, then one Property per registered
 * property. The list, its lock and a registered flag all live in the single PrototypeState that
 * State() reaches. RegisterTokenPrototypes fills the list once. FreeTokenPrototypes deletes every
 * prototype and clears the flag, so a later registration fills the list again. Readers get the
 * list and its lock through TokenPrototypeList and TokenPrototypeLock.
 */
#include "interpreter/TokenPrototypes.h"

#include "interpreter/FunctionRegistry.h"
#include "interpreter/PropertyRegistry.h"
#include "interpreter/tokens/BracketTokens.h"
#include "interpreter/tokens/CommentTokens.h"
#include "interpreter/tokens/ConstantTokens.h"
#include "interpreter/tokens/FunctionToken.h"
#include "interpreter/tokens/KeywordTokens.h"
#include "interpreter/tokens/OperatorTokens.h"
#include "interpreter/tokens/SeparatorTokens.h"
#include "interpreter/tokens/VariableToken.h"

namespace Larkwheel {

namespace {

// The list owns the prototypes it holds, and the registered flag records whether the list is
// filled. Both are changed only under the lock.
struct PrototypeState {
    Helper::Threading::CriticalSection lock;
    std::vector<Token*> list;
    bool registered = false;
};

// Never destroyed: prototypes that FreeTokenPrototypes did not free stay reachable until exit.
PrototypeState& State() {
    static PrototypeState* state = new PrototypeState;
    return *state;
}

// Takes the lock for each single push, even when it is called from RegisterTokenPrototypes, which
// already holds the same lock.
void Append(Token* prototype) {
    Helper::Threading::ScopedLock lock(&State().lock);
    State().list.push_back(prototype);
}

// The thirty fixed kinds, in the order that decides between kinds that could take one entity.
void AppendFixedKinds() {
    Append(new LineComment);
    Append(new MultilineComment);
    Append(new If);
    Append(new ElseIf);
    Append(new Else);
    Append(new ForEach);
    Append(new In);
    Append(new While);
    Append(new Variable);
    Append(new Assignment);
    Append(new Addition);
    Append(new Subtraction);
    Append(new Multiplication);
    Append(new Division);
    Append(new Equal);
    Append(new NotEqual);
    Append(new GreaterThan);
    Append(new GreaterThanOrEqual);
    Append(new LessThan);
    Append(new LessThanOrEqual);
    Append(new And);
    Append(new Or);
    Append(new Parentheses);
    Append(new CurlyBrackets);
    Append(new BoolConst);
    Append(new StringConst);
    Append(new NumberConst);
    Append(new Comma);
    Append(new Semicolon);
    Append(new Newline);
}

void AppendFunctions() {
    FunctionRegistry& registry = FunctionRegistry::Instance();
    for (const std::u16string& space : registry.ListNamespaces()) {
        for (const auto& [name, function] : registry.GetNamespaceFunctions(space)) {
            // Each prototype is a new Function built from the registry's entry, one for every
            // function in every namespace.
            Append(new Function(*function));
        }
    }
}

void AppendProperties() {
    PropertyRegistry& registry = PropertyRegistry::Instance();
    for (const std::u16string& space : registry.ListNamespaces()) {
        for (const std::u16string& className : registry.ListClasses(space)) {
            for (const auto& [name, property] : registry.GetClassProperties(space, className)) {
                // The prototype copies only the property's namespace, class, name and type from
                // the registry entry.
                auto* prototype = new Property;
                prototype->propertyNamespace = property->GetNamespace();
                prototype->className = property->GetClassName();
                prototype->propertyName = property->GetName();
                prototype->propertyType = property->GetType();
                Append(prototype);
            }
        }
    }
}

} // namespace

// Hands out the list itself, not a copy, so callers are expected to hold TokenPrototypeLock while
// they read it.
std::vector<Token*>& TokenPrototypeList() {
    return State().list;
}

Helper::Threading::CriticalSection& TokenPrototypeLock() {
    return State().lock;
}

void RegisterTokenPrototypes() {
    Helper::Threading::ScopedLock lock(&State().lock);
    if (State().registered) {
        return;
    }
    // The order of these three calls sets the order of the list: fixed kinds first, then
    // functions, then properties.
    AppendFixedKinds();
    AppendFunctions();
    AppendProperties();
    State().registered = true;
}

void FreeTokenPrototypes() {
    Helper::Threading::ScopedLock lock(&State().lock);
    for (Token* prototype : State().list) {
        delete prototype;
    }
    // Clearing the list after the deletes leaves no pointer to a freed prototype. Resetting the
    // flag lets the next RegisterTokenPrototypes fill the list again.
    State().list.clear();
    State().registered = false;
}

} // namespace Larkwheel
