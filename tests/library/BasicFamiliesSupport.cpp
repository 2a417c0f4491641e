/*
 * Installs the basic families and a recording power function while the test program's statics are
 * initialized, then offers helpers that call registry functions with converted arguments, run
 * scripts and read their variables, and swap environment variables for one test. The installation
 * runs in the initializer of a namespace-scope constant, so it happens before main. CallTest::Call
 * checks that constant. Each power request is appended to one function-local vector and answered
 * according to a flag that the tests set.
 */
#include "BasicFamiliesSupport.h"

#include "FunctionCalls.h"
#include "ProbeFunctions.h"
#include "ScriptVariables.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "library/datetime/DateTimeFamily.h"
#include "library/error/ErrorFamily.h"
#include "library/handle/HandleFamily.h"
#include "library/messagebox/MessageBoxFamily.h"
#include "library/string/StringFamily.h"
#include "library/system/SystemFamily.h"

#include <cstdlib>

using namespace Larkwheel;

namespace BasicFamilies {

namespace {

// The power function reads this on each request. It starts false, so every request is refused
// until a test calls AcceptPowerRequests(true).
bool acceptPowerRequests = false;

// Registers the Probe functions once the program runs: by then every family of the test program
// is installed, and no parser has built its token prototypes yet.
class ProbeRegistration : public ::testing::Environment {
public:
    void SetUp() override { Probe::RegisterProbeFunctions(); }
};

const bool installed = [] {
    // The request is recorded before it is answered, so a refused request still shows up in
    // PowerRequests. On refusal the callback fills in the refusal text and returns false.
    Platform::SetSystemPowerFunction([](Platform::PowerAction action, bool force, std::string& refusal) {
        PowerRequests().push_back({action, force});
        if (!acceptPowerRequests) {
            refusal = "Access denied";
        }
        return acceptPowerRequests;
    });
    Library::Error::InstallErrorFamily();
    Library::String::InstallStringFamily();
    Library::DateTime::InstallDateTimeFamily();
    Library::Handle::InstallHandleFamily();
    Library::MessageBoxW::InstallMessageBoxFamily();
    Library::System::InstallSystemFamily();
    ::testing::AddGlobalTestEnvironment(new ProbeRegistration);
    return true;
}();

} // namespace

std::string Utf8(const std::u16string& text) {
    return Helper::WideToUtf8(text);
}

// Every public constructor hands its new Value to the private pointer constructor, which gives it
// to the shared_ptr. The UTF-8 form converts to UTF-16 first, and the Value form stores the result
// of Value::Clone instead of the caller's object.
Arg::Arg(const char16_t* text) : Arg(Value::CreateString(text)) {}
Arg::Arg(std::u16string text) : Arg(Value::CreateString(std::move(text))) {}
Arg::Arg(const std::string& utf8) : Arg(Value::CreateString(Helper::Utf8ToWide(utf8))) {}
Arg::Arg(int64_t number) : Arg(Value::CreateNumericFromInt64(number)) {}
Arg::Arg(const Value& value) : Arg(Value::Clone(&value)) {}

Arg Arg::Flag(bool value) {
    return Arg(Value::CreateBool(value));
}

Arg Arg::DateTime(int64_t seconds) {
    return Arg(Value::CreateDateTime(seconds));
}

std::unique_ptr<Value> CallTest::Call(const std::u16string& space, const std::u16string& name,
                                      const std::vector<Arg>& arguments) {
    // This fails the test without stopping it if the static installation has not produced true.
    EXPECT_TRUE(installed);
    std::vector<const Value*> values;
    for (const Arg& argument : arguments) {
        values.push_back(argument.value.get());
    }
    return CallFunction(error, space, name, values);
}

std::string CallTest::CallText(const std::u16string& space, const std::u16string& name,
                               const std::vector<Arg>& arguments) {
    std::unique_ptr<Value> result = Call(space, name, arguments);
    return result ? Utf8(result->Text()) : "<none>";
}

std::string CallTest::ErrorMessage() const {
    return Utf8(error.GetMessage());
}

ScriptRun::ScriptRun(const std::u16string& script) {
    try {
        // Parse and Run share one try, so a Helper::Exception from either one adds a non-fatal
        // failure that shows its message and the whole script.
        parser.Parse(script);
        parser.Run();
    } catch (const Helper::Exception& failure) {
        ADD_FAILURE() << "the script failed: " << Utf8(failure.message) << "\n" << Utf8(script);
    }
}

std::string ScriptRun::Variable(const std::u16string& name) const {
    return Utf8(VariableText(parser, name));
}

std::vector<std::string> ScriptRun::Elements(const std::u16string& name) const {
    std::vector<std::string> texts;
    if (const Value* value = parser.variables.Get(name, u"")) {
        for (const Value* element : value->GetElements()) {
            texts.push_back(Utf8(element->Text()));
        }
    }
    return texts;
}

std::string ScriptRun::Error() const {
    return parser.error.error ? Utf8(parser.error.GetMessage()) : "";
}

ScopedVariable::ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // An unset variable leaves old_ empty, so the destructor removes the variable again instead of
    // setting it to an empty string.
    if (const char* old = std::getenv(name)) {
        old_ = old;
    }
    Put(name, value);
}

ScopedVariable::~ScopedVariable() {
    Put(name_, old_);
}

void ScopedVariable::Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

std::vector<PowerRequest>& PowerRequests() {
    // A function-local static is built on first use, so the power function installed during static
    // initialization can append to it whatever order the files initialize in.
    static std::vector<PowerRequest> requests;
    return requests;
}

void AcceptPowerRequests(bool accept) {
    acceptPowerRequests = accept;
}

} // namespace BasicFamilies
