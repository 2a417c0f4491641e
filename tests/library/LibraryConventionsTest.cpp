// The library's conventions: handle arguments, argument messages, every failure of a call ending in
// the error object, and the Handle and Error families.
#include "BasicFamiliesSupport.h"
#include "ProbeFunctions.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "library/common/Arguments.h"
#include "library/common/LibraryFunction.h"

#include <gtest/gtest.h>
#include <map>

using namespace Larkwheel;
using namespace Larkwheel::Library;
using BasicFamilies::Arg;
using namespace Probe;

namespace {

class LibraryConventionsTest : public BasicFamilies::CallTest {};

// A handle value and its Clone share one underlying object: Gadget::alive counts one for both, and
// releasing through either one invalidates both.
TEST_F(LibraryConventionsTest, HandleReleasedThroughOneCopyIsInvalidInEveryCopy) {
    std::unique_ptr<Value> gadget = Call(u"Probe", u"OpenGadget");
    std::unique_ptr<Value> copy(Value::Clone(gadget.get()));
    EXPECT_EQ(1, Gadget::alive);
    EXPECT_EQ("true", CallText(u"Handle", u"IsValid", {*gadget}));
    EXPECT_EQ("true", CallText(u"Handle", u"IsValid", {*copy}));

    // The call gets its own copy of the value, as a script's call does; the release reaches all.
    EXPECT_EQ(nullptr, Call(u"Probe", u"DestroyGadget", {*copy}));
    EXPECT_FALSE(error.error) << ErrorMessage();
    EXPECT_EQ(0, Gadget::alive);
    EXPECT_EQ("false", CallText(u"Handle", u"IsValid", {*gadget}));
    EXPECT_EQ("false", CallText(u"Handle", u"IsValid", {*copy}));
    // The released value keeps its handle type; only its validity changes.
    EXPECT_EQ(u"handle:Probe:Gadget", gadget->Type());

    // A second destroy through the other copy never reaches the freed object.
    EXPECT_EQ(nullptr, Call(u"Probe", u"DestroyGadget", {*gadget}));
    // The second destroy is reported with the same missing-argument wording used for a handle of
    // the wrong class.
    EXPECT_EQ("Probe.DestroyGadget: missing input argument 'handle:Probe:Gadget'.", ErrorMessage());
}

TEST_F(LibraryConventionsTest, HandleOfAnotherClassIsRefusedWithTheArgumentMessage) {
    std::unique_ptr<Value> widget = Call(u"Probe", u"OpenWidget");
    // A widget handle where a gadget handle is expected is refused by type, and the widget itself
    // is not released.
    EXPECT_EQ(nullptr, Call(u"Probe", u"DestroyGadget", {*widget}));
    EXPECT_EQ("Probe.DestroyGadget: missing input argument 'handle:Probe:Gadget'.", ErrorMessage());
    EXPECT_EQ("true", CallText(u"Handle", u"IsValid", {*widget}));
}

TEST_F(LibraryConventionsTest, HandleIsValidRefusesWhatIsNoHandle) {
    // A handle value with a null object answers false without setting the error object.
    std::unique_ptr<Value> empty(Value::CreateHandle(u"Xml", u"XmlNode", nullptr));
    EXPECT_EQ("false", CallText(u"Handle", u"IsValid", {*empty}));
    EXPECT_FALSE(error.error);

    std::unique_ptr<Value> none(Value::CreateNone());
    for (const std::vector<Arg>& arguments : {std::vector<Arg>{}, {*none}, {u"handle:Probe:Gadget"}}) {
        // Cleared before each case so ErrorMessage shows only this call's failure.
        error.Clear();
        EXPECT_EQ("<none>", CallText(u"Handle", u"IsValid", arguments));
        EXPECT_EQ("Handle.IsValid: missing input argument 'handle'.", ErrorMessage());
    }
}

TEST_F(LibraryConventionsTest, HandleIsValidAcceptsEveryHandleTypeInTheCheckPass) {
    // Lookup succeeds with a lower-case family and name, so the registry finds Handle.IsValid
    // without matching the registered case.
    FunctionTemplate* isValid = FunctionRegistry::Instance().Find(u"handle", u"isvalid");
    ASSERT_NE(nullptr, isValid);
    EXPECT_EQ(std::vector<std::u16string>{u"handle:"}, isValid->GetParameterTypes());
    // "handle:" accepts any handle type, including a bare "handle:", while scalars, none and an
    // array of handles are rejected.
    for (const char16_t* type : {u"handle:Xml:XmlNode", u"handle:Zip:ZipArchive", u"handle:"}) {
        Value value(type, u"");
        EXPECT_TRUE(isValid->CheckArgumentType(1, u"handle:", &value)) << BasicFamilies::Utf8(type);
    }
    for (const char16_t* type : {u"string", u"numeric", u"bool", u"none", u"array:handle:Xml:XmlNode"}) {
        Value value(type, u"");
        EXPECT_FALSE(isValid->CheckArgumentType(1, u"handle:", &value)) << BasicFamilies::Utf8(type);
    }
}

TEST_F(LibraryConventionsTest, EveryFailureOfACallEndsInTheErrorObject) {
    const std::pair<int, const char*> cases[] = {
        {1, "Probe.Throw: basic_string::substr: __pos (which is 9) > this->size() (which is 3)"},
        {2, "Probe.Throw: not enough memory to complete the call."},
        {3, "Probe.Throw: the call failed unexpectedly."},
        {4, "gone.txt"},
        {5, "Probe.Throw: as documented."},
    };
    // Each kind must give a null result and its own message; kind 4's message carries no family
    // prefix, and kind 1's repeats the standard library's substr range text, so it depends on that
    // library's wording.
    for (const auto& [kind, message] : cases) {
        // Cleared first, so a message left over from the previous kind cannot satisfy the check.
        error.Clear();
        EXPECT_EQ(nullptr, Call(u"Probe", u"Throw", {kind}));
        EXPECT_TRUE(error.error);
        EXPECT_EQ(message, ErrorMessage());
    }
}

TEST_F(LibraryConventionsTest, ArgumentMessagesOpenWithFamilyAndName) {
    std::unique_ptr<FunctionTemplate> probe(
        FunctionRegistry::Instance().CreateInstance(u"Probe", u"Throw", false, &error));
    // Runs one require call and returns its Helper::Exception message as UTF-8, or "<nothing
    // thrown>" so a require that does not throw fails the comparison readably.
    auto messageOf = [&](auto require) {
        try {
            require();
        } catch (const Helper::Exception& failure) {
            return BasicFamilies::Utf8(failure.message);
        }
        return std::string("<nothing thrown>");
    };
    // The probe instance has no arguments yet, so every require below throws; the wordings differ
    // only in how the position is written.
    EXPECT_EQ("Probe.Throw: missing input argument 2.",
              messageOf([&] { RequireArgument(*probe, 2, MissingArgumentWording::Position); }));
    EXPECT_EQ("Probe.Throw: missing input argument1.",
              messageOf([&] { RequireArgument(*probe, 1, MissingArgumentWording::PositionWithoutBlank); }));
    EXPECT_EQ("Probe.Throw: missing input argument.",
              messageOf([&] { RequireArgument(*probe, 1, MissingArgumentWording::NoPosition); }));
    EXPECT_EQ("Probe.Throw: missing input argument 'Kind'.",
              messageOf([&] { RequireNamedArgument(*probe, 1, u"Kind"); }));

    std::unique_ptr<FunctionTemplate> destroy(
        FunctionRegistry::Instance().CreateInstance(u"Probe", u"DestroyGadget", false, &error));
    // The wording chosen here says "missing or invalid" rather than the "missing" used by the
    // destroy call itself.
    EXPECT_EQ("Probe.DestroyGadget: missing or invalid input argument 'handle:Probe:Gadget'.", messageOf([&] {
                  RequireHandle<GadgetHandle>(*destroy, 1, HandleArgumentWording::MissingOrInvalid);
              }));

    // Once an argument is present, RequireArgument returns it instead of throwing; numeric 1 reads
    // back as "1".
    probe->arguments.emplace_back(Value::CreateNumericFromInt64(1));
    EXPECT_EQ(u"1", RequireArgument(*probe, 1).Text());
}

TEST_F(LibraryConventionsTest, ErrorFunctionsReadAndClearTheRunsFailure) {
    EXPECT_EQ("false", CallText(u"Error", u"IsError"));
    EXPECT_EQ("", CallText(u"Error", u"GetErrorMessage"));

    Call(u"Probe", u"Throw", {5});
    // Throw kind 5 set the error, and the successful OpenGadget after it does not clear it.
    std::unique_ptr<Value> gadget = Call(u"Probe", u"OpenGadget"); // a later success keeps the failure
    EXPECT_EQ("true", CallText(u"Error", u"IsError"));
    EXPECT_EQ("Probe.Throw: as documented.", CallText(u"Error", u"GetErrorMessage"));

    // ClearError sets no result, so the call answers null.
    EXPECT_EQ(nullptr, Call(u"Error", u"ClearError"));
    EXPECT_EQ("false", CallText(u"Error", u"IsError"));
    EXPECT_EQ("", CallText(u"Error", u"GetErrorMessage"));
    // Releases the gadget so the static Gadget::alive count does not carry a live object into
    // other tests.
    Call(u"Probe", u"DestroyGadget", {*gadget});
}

// The required count is -1 for every signature without an optional parameter; otherwise it equals
// the number of parameters before the first bracketed one, e.g. 2 for String.Find and 0 for
// System.Restart.
TEST_F(LibraryConventionsTest, FamiliesRegisterTheDocumentedSignatures) {
    // Signature, then the required parameter count.
    const std::pair<const char*, int32_t> expected[] = {
        {"bool = Error.IsError()", -1},
        {"string = Error.GetErrorMessage()", -1},
        {"none = Error.ClearError()", -1},
        {"bool = String.Contains(SearchIn As string, Value As string)", -1},
        {"numeric = String.Find(SearchIn As string, Value As string, [StartPos] As numeric)", 2},
        {"string = String.Trim(Input As string)", -1},
        {"string = String.Replace(Input As string, OldString As string, NewString As string)", -1},
        {"string = String.ToLower(Input As string)", -1},
        {"string = String.ToUpper(Input As string)", -1},
        {"numeric = String.Length(Input As string)", -1},
        {"array:string = String.Split(Input As string, Separators As string)", -1},
        {"string = String.InsertAt(Input As string, Position As numeric, Value As string)", -1},
        {"string = String.RemoveAt(Input As string, Position As numeric, Length As numeric)", -1},
        {"string = String.GetAt(Input As string, Position As numeric, Length As numeric)", -1},
        {"datetime = DateTime.GetCurrentDateTime()", -1},
        {"numeric = DateTime.GetYear(DateTime As datetime)", -1},
        {"numeric = DateTime.GetMonth(DateTime As datetime)", -1},
        {"numeric = DateTime.GetDay(DateTime As datetime)", -1},
        {"numeric = DateTime.GetHour(DateTime As datetime)", -1},
        {"numeric = DateTime.GetMinute(DateTime As datetime)", -1},
        {"numeric = DateTime.GetSecond(DateTime As datetime)", -1},
        {"numeric = DateTime.GetWeekday(DateTime As datetime)", -1},
        {"bool = Handle.IsValid(Handle As handle:)", -1},
        {"numeric = MessageBox.ShowInfo(Message As string, [Title] As string, [Buttons] As numeric)", 1},
        {"numeric = MessageBox.ShowError(Message As string, [Title] As string, [Buttons] As numeric)", 1},
        {"numeric = MessageBox.ShowWarning(Message As string, [Title] As string, [Buttons] As numeric)", 1},
        {"numeric = MessageBox.ShowQuestion(Message As string, [Title] As string, [Buttons] As numeric)", 1},
        {"bool = System.Run(Path As string, [Parameters] As string, [Directory] As string, "
         "[WaitToFinish] As bool)",
         1},
        {"bool = System.Restart([ForceRestart] As bool)", 0},
        {"bool = System.WasRestarted([Minutes] As numeric)", 0},
        {"bool = System.Shutdown([ForceShutdown] As bool)", 0},
    };
    // Counts the rows per family; comparing the counts with the registry afterwards makes any
    // registered function missing from the table fail the test.
    std::map<std::u16string, size_t> perFamily;
    for (const auto& [signature, required] : expected) {
        std::string text = signature;
        size_t dot = text.find('.');
        size_t open = text.find('(');
        // For "bool = String.Contains(...)", "= " is found at 5, so the family starts at 7 and
        // runs up to the dot at 13, giving "String"; the name lies between the dot and "(", giving
        // "Contains".
        std::u16string space =
            Helper::Utf8ToWide(text.substr(text.find("= ") + 2, dot - text.find("= ") - 2));
        std::u16string name = Helper::Utf8ToWide(text.substr(dot + 1, open - dot - 1));
        FunctionTemplate* function = FunctionRegistry::Instance().Find(space, name);
        ASSERT_NE(nullptr, function) << signature;
        EXPECT_EQ(signature, BasicFamilies::Utf8(function->DescribeSignature()));
        EXPECT_EQ(required, function->GetRequiredParameterCount()) << signature;
        EXPECT_EQ(function->GetName(), function->GetKey());
        EXPECT_TRUE(function->GetDependencyDlls().empty());
        ++perFamily[space];
    }
    for (const auto& [space, count] : perFamily) {
        EXPECT_EQ(count, FunctionRegistry::Instance().GetNamespaceFunctions(space).size())
            << BasicFamilies::Utf8(space);
    }
    // "MessageBoxW" is not a family even though "MessageBox" is, so family lookup does not match
    // by prefix.
    EXPECT_FALSE(FunctionRegistry::Instance().IsNamespace(u"MessageBoxW"));
}

} // namespace

namespace {

using BasicFamilies::ScriptRun;

// Here the copy is made by script assignment rather than Clone, and the same shared release is
// expected.
TEST(LibraryConventionsScriptTest, HandleDestroyedThroughOneVariableIsInvalidInTheOther) {
    ScriptRun run(uR"($gadget = Probe.OpenGadget()
$before = Handle.IsValid($gadget)
$copy = $gadget
Probe.DestroyGadget($copy)
$original = Handle.IsValid($gadget)
$copied = Handle.IsValid($copy)
$clean = Error.IsError()
Probe.DestroyGadget($gadget)
$message = Error.GetErrorMessage())");
    EXPECT_EQ("bool true", run.Variable(u"$before"));
    EXPECT_EQ("bool false", run.Variable(u"$original"));
    EXPECT_EQ("bool false", run.Variable(u"$copied"));
    // False means the first destroy, through $copy, succeeded without touching the error object.
    EXPECT_EQ("bool false", run.Variable(u"$clean"));
    // After release the variable still reads as a handle of its type, with empty text after the
    // blank.
    EXPECT_EQ("handle:Probe:Gadget ", run.Variable(u"$gadget"));
    EXPECT_EQ("string Probe.DestroyGadget: missing input argument 'handle:Probe:Gadget'.",
              run.Variable(u"$message"));
}

// The run keeps going after each failed call; the error object holds the latest failure until
// ClearError.
TEST(LibraryConventionsScriptTest, ErrorFunctionsFollowTheRunsFailures) {
    ScriptRun run(uR"($none = Error.IsError()
Probe.Throw(1)
$failed = Error.IsError()
$first = Error.GetErrorMessage()
Probe.Throw(5)
$second = Error.GetErrorMessage()
Error.ClearError()
$cleared = Error.IsError()
$empty = Error.GetErrorMessage()
$result = Probe.Throw(2))");
    EXPECT_EQ("bool false", run.Variable(u"$none"));
    EXPECT_EQ("bool true", run.Variable(u"$failed"));
    EXPECT_EQ("string Probe.Throw: basic_string::substr: __pos (which is 9) > this->size() (which is 3)",
              run.Variable(u"$first"));
    EXPECT_EQ("string Probe.Throw: as documented.", run.Variable(u"$second"));
    EXPECT_EQ("bool false", run.Variable(u"$cleared"));
    EXPECT_EQ("string ", run.Variable(u"$empty"));
    // The failed call set no result, so $result holds none.
    EXPECT_EQ("none ", run.Variable(u"$result"));
    // The run's error is the last failure, kind 2, because nothing cleared it afterwards.
    EXPECT_EQ("Probe.Throw: not enough memory to complete the call.", run.Error());
}

} // namespace
