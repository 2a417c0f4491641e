#include "library/error/ErrorFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/LibraryFunction.h"

// The Error functions read and clear the error object of their own run. None of them touches the
// thread's last error, so none can fail.
namespace Larkwheel::Library::Error {

template <typename Self>
class ErrorFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"Error"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
};

// Error.IsError() -> bool: whether a failure is recorded.
class IsError : public ErrorFunction<IsError> {
public:
    std::u16string GetName() const override { return u"IsError"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    void Execute() override { SetBoolResult(errorObject != nullptr && errorObject->error); }
};

// Error.GetErrorMessage() -> string: the text of the recorded failure ("" when none).
class GetErrorMessage : public ErrorFunction<GetErrorMessage> {
public:
    std::u16string GetName() const override { return u"GetErrorMessage"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    void Execute() override { SetStringResult(errorObject != nullptr ? errorObject->GetMessage() : u""); }
};

// Error.ClearError(): forgets the recorded failure.
class ClearError : public ErrorFunction<ClearError> {
public:
    std::u16string GetName() const override { return u"ClearError"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    void Execute() override {
        if (errorObject != nullptr) {
            errorObject->Clear();
        }
    }
};

void InstallErrorFamily() {
    InstallFunctionRegistration(FunctionFamily::Error, [] {
        FunctionTemplateInstance<IsError>();
        FunctionTemplateInstance<GetErrorMessage>();
        FunctionTemplateInstance<ClearError>();
    });
}

} // namespace Larkwheel::Library::Error
