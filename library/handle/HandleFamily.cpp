#include "library/handle/HandleFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/Arguments.h"
#include "library/common/LibraryFunction.h"

namespace Larkwheel::Library::Handle {

// Handle.IsValid(Handle As handle:) -> bool: whether the handle still holds its native object. A
// handle released through any copy of its value holds none.
class IsValid : public LibraryFunction<IsValid> {
public:
    std::u16string GetNamespace() const override { return u"Handle"; }
    std::u16string GetName() const override { return u"IsValid"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::HandlePrefix}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Handle"}; }

    // Any handle type passes the check pass, whatever its family and class.
    bool CheckArgumentType(int32_t, const std::u16string& expectedType, const Value* actual) const override {
        return actual->Type().rfind(expectedType, 0) == 0;
    }

    void Execute() override {
        Value* handle = GetArgument(1);
        if (handle == nullptr || handle->Type().find(TypeNames::HandlePrefix) == std::u16string::npos) {
            ThrowFunctionError(*this, u"missing input argument 'handle'.");
        }
        HandleObject* object = handle->GetHandle();
        SetBoolResult(object != nullptr && object->IsValid());
    }
};

void InstallHandleFamily() {
    InstallFunctionRegistration(FunctionFamily::Handle, [] { FunctionTemplateInstance<IsValid>(); });
}

} // namespace Larkwheel::Library::Handle
