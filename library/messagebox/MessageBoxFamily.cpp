#include "library/messagebox/MessageBoxFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/Arguments.h"
#include "library/common/LibraryFunction.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/LastError.h"

#include <cstdint>

// Modal message boxes (platform/dialogs/MessageBox.h) that tell the script which button closed them.
// Scripts write the family as "MessageBox".
namespace Larkwheel::Library::MessageBoxW {

namespace {

// The Buttons argument: 1 OK and Cancel, 2 Yes and No, 3 Yes, No and Cancel, anything else OK.
uint32_t ButtonStyle(int64_t buttons) {
    switch (buttons) {
    case 1:
        return Platform::MB_OKCANCEL;
    case 2:
        return Platform::MB_YESNO;
    case 3:
        return Platform::MB_YESNOCANCEL;
    default:
        return Platform::MB_OK;
    }
}

// The script's answer: the BTN_OK, BTN_YES and BTN_NO constants, else BTN_CANCEL (0).
int64_t ScriptAnswer(Platform::MessageBoxAnswer answer) {
    switch (answer) {
    case Platform::IDOK:
        return 1;
    case Platform::IDYES:
        return 2;
    case Platform::IDNO:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// MessageBox.ShowX(Message, [Title], [Buttons]) -> numeric: shows the box with the function's icon
// and default title and waits for the button that closes it.
template <typename Self>
class ShowFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"MessageBox"; }
    std::u16string GetReturnType() const override { return TypeNames::Numeric; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::String, TypeNames::Numeric};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"Message", u"[Title]", u"[Buttons]"};
    }
    int32_t GetRequiredParameterCount() const override { return 1; }

    void Execute() override {
        const std::u16string message =
            RequireArgument(*this, 1, MissingArgumentWording::PositionWithoutBlank).GetText();
        const Value* title = this->GetArgument(2);
        const Value* buttons = this->GetArgument(3);
        Platform::MessageBoxAnswer answer =
            Platform::ShowMessageBox(message, title ? title->GetText() : DefaultTitle(),
                                     ButtonStyle(buttons ? buttons->ToInt64() : 0) | Icon());
        // The box's own platform calls may leave a code behind; the call succeeded.
        Platform::SetLastError(0);
        this->SetNumericResult(ScriptAnswer(answer));
    }

protected:
    virtual uint32_t Icon() const = 0;
    virtual std::u16string DefaultTitle() const = 0;
};

class ShowInfo : public ShowFunction<ShowInfo> {
public:
    std::u16string GetName() const override { return u"ShowInfo"; }
    uint32_t Icon() const override { return Platform::MB_ICONINFORMATION; }
    std::u16string DefaultTitle() const override { return u"Info"; }
};

class ShowError : public ShowFunction<ShowError> {
public:
    std::u16string GetName() const override { return u"ShowError"; }
    uint32_t Icon() const override { return Platform::MB_ICONERROR; }
    std::u16string DefaultTitle() const override { return u"Error"; }
};

class ShowWarning : public ShowFunction<ShowWarning> {
public:
    std::u16string GetName() const override { return u"ShowWarning"; }
    uint32_t Icon() const override { return Platform::MB_ICONWARNING; }
    std::u16string DefaultTitle() const override { return u"Warning"; }
};

class ShowQuestion : public ShowFunction<ShowQuestion> {
public:
    std::u16string GetName() const override { return u"ShowQuestion"; }
    uint32_t Icon() const override { return Platform::MB_ICONQUESTION; }
    std::u16string DefaultTitle() const override { return u"Question"; }
};

void InstallMessageBoxFamily() {
    InstallFunctionRegistration(FunctionFamily::MessageBox, [] {
        FunctionTemplateInstance<ShowInfo>();
        FunctionTemplateInstance<ShowError>();
        FunctionTemplateInstance<ShowWarning>();
        FunctionTemplateInstance<ShowQuestion>();
    });
}

} // namespace Larkwheel::Library::MessageBoxW
