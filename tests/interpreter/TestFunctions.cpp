/*
 * Defines the functions and Message properties of the script namespace "Test" that the interpreter
 * tests call, and registers them through EnsureTestFunctions. Each function class derives from
 * TestFunction with its own type as the template argument, so New builds the concrete class and
 * the registry key is the function's name. Execute reads arguments by position starting at 1
 * through GetArgument and answers through SetResult or one of the typed setters. Test.Count and
 * Test.Made keep their counts in file-level integers shared by every instance, while Test.Tally
 * keeps its count inside the instance. Registration runs once per process under a once_flag.
 */
#include "TestFunctions.h"

#include "helpers/Exception.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/PropertyRegistry.h"
#include "library/common/LibraryFailures.h"
#include "platform/system/LastError.h"
#include "support/Faults.h"

#include <Poco/Exception.h>

#include <mutex>
#include <new>
#include <stdexcept>

using namespace Larkwheel;

namespace TestLibrary {

namespace {

// Shared by every instance of Test.Count and read back through CountCalls; it sits in an anonymous
// namespace, and nothing in this file resets it, so it only grows for the life of the process.
int countCalls = 0;

// Common answers of the test functions.
template <typename Self>
class TestFunction : public FunctionTemplate {
public:
    // The namespace is the part a script writes before the dot, as in Test.Echo or Test.List.
    std::u16string GetNamespace() const override { return u"Test"; }
    // The key is whatever name the derived class gives, so Echo is looked up under "Echo".
    std::u16string GetKey() const override { return GetName(); }
    // Self is the derived class, so one definition here builds an Echo for Echo, a Tally for Tally
    // and so on, passing the security flag and error object on unchanged.
    FunctionTemplate* New(bool securityFlag, ErrorObject* errorObject) const override {
        return MakeInstance<Self>(securityFlag, errorObject);
    }
};

// Test.Echo(Value As string) -> string: its argument.
class Echo : public TestFunction<Echo> {
public:
    std::u16string GetName() const override { return u"Echo"; }
    std::u16string GetReturnType() const override { return u"string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Value"}; }
    void Execute() override {
        // A missing first argument ends the call with a Helper::Exception naming the function
        // instead of dereferencing a null pointer.
        if (GetArgument(1) == nullptr) {
            throw Helper::Exception(u"Test.Echo: missing input argument 1.");
        }
        // The result is a clone of the argument, not the argument itself, so the caller's value
        // and the result are separate Value objects.
        SetResult(Value::Clone(GetArgument(1)));
    }
};

// Test.Fail(Channel As numeric) -> bool: fails through the given channel after setting false.
class Fail : public TestFunction<Fail> {
public:
    std::u16string GetName() const override { return u"Fail"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"numeric"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Channel"}; }
    void Execute() override {
        // The channel number picks one failure path from TestLibrary::Channel; any number without
        // a case, kSucceed (7) or 0 among them, reaches default and answers true.
        switch (GetArgument(1)->ToInt64()) {
        case kThrowHelperException:
            throw Helper::Exception(u"Test.Fail: channel one.");
        case kWin32ErrorCode:
            // Channels 2 to 4 set false before reporting, so the caller sees a false answer
            // together with the error code, the last error or the error-object text.
            SetBoolResult(false);
            // The code goes into the function's own win32ErrorCode field rather than being thrown.
            win32ErrorCode = Platform::kErrorAccessDenied;
            return;
        case kLastError:
            SetBoolResult(false);
            // Sets the thread's last error through the platform wrapper; the function then returns
            // normally.
            Platform::SetLastError(Platform::kErrorFileNotFound);
            return;
        case kWriteErrorObject:
            SetBoolResult(false);
            // Writes through the ErrorObject handed to New; the text ends with a carriage return
            // and line feed.
            errorObject->Set(u"item one failed\r\n");
            return;
        case kPocoException:
            // As a family module runs a body.
            Larkwheel::Library::RunTranslatingPocoFailures(
                [] { throw Poco::FileNotFoundException("caf\xC3\xA9.txt"); });
            return;
        case kStandardException:
            // Channels 6, 9 and 10 throw things that are not Helper::Exception: a standard
            // exception, std::bad_alloc and a bare int, each a different kind the caller has to
            // meet.
            throw std::runtime_error("not a script failure");
        case kHardwareFault:
            // The return after this call is reached only if Faults::ReadNullPointer comes back.
            Faults::ReadNullPointer();
            return;
        case kOutOfMemory:
            throw std::bad_alloc();
        case kThrowInt:
            throw 42;
        default:
            SetBoolResult(true);
        }
    }
};

// Test.Optional(Text As string, [Count] As numeric, [Flag] As bool) -> numeric: how many
// arguments it received. Needs two DLLs beside a stand-alone executable.
class Optional : public TestFunction<Optional> {
public:
    std::u16string GetName() const override { return u"Optional"; }
    std::u16string GetReturnType() const override { return u"numeric"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"string", u"numeric", u"bool"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"Text", u"[Count]", u"[Flag]"};
    }
    // Only Text is required, so a call may supply one, two or three arguments; Execute answers
    // with arguments.size(), e.g. Test.Optional("x", 5) answers 2.
    int32_t GetRequiredParameterCount() const override { return 1; }
    std::vector<std::u16string> GetDependencyDlls() const override { return {u"zeta.dll", u"alpha.dll"}; }
    void Execute() override {
        SetResult(Value::CreateNumericFromInt64(static_cast<int64_t>(arguments.size())));
    }
};

// Test.Both(Left As bool, Right As bool) -> bool.
class Both : public TestFunction<Both> {
public:
    std::u16string GetName() const override { return u"Both"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"bool", u"bool"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Left", u"Right"}; }
    // The && short-circuits, so the second argument is not read when the first reads false.
    void Execute() override { SetBoolResult(GetArgument(1)->ToBool() && GetArgument(2)->ToBool()); }
};

// Test.Count() -> numeric: counts its runs.
class Count : public TestFunction<Count> {
public:
    std::u16string GetName() const override { return u"Count"; }
    std::u16string GetReturnType() const override { return u"numeric"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // Pre-increment makes the first run answer 1; the counter is shared, so fresh instances keep
    // counting where the last one stopped, unlike Test.Tally.
    void Execute() override { SetResult(Value::CreateNumericFromInt64(++countCalls)); }
};

// Test.Tally() -> numeric: how many times this instance has run. It keeps that count between
// calls, so each run of a call gets an instance of its own and answers 1.
class Tally : public TestFunction<Tally> {
public:
    std::u16string GetName() const override { return u"Tally"; }
    std::u16string GetReturnType() const override { return u"numeric"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // Answering true is what marks runs_ below as state worth keeping.
    bool KeepsStateBetweenCalls() const override { return true; }
    // runs_ starts at 0, so an instance's first run answers 1.
    void Execute() override { SetResult(Value::CreateNumericFromInt64(++runs_)); }

private:
    // Held per instance, unlike countCalls and instancesMade.
    int64_t runs_ = 0;
};

// Counts every construction of Made, whichever path built it.
int instancesMade = 0;

// Test.Made() -> numeric: how many instances of Test.Made the process has made, the registered
// one included; it keeps nothing in its instances.
class Made : public TestFunction<Made> {
public:
    // The constructor is the only place the count changes, so every instance built, through
    // FunctionTemplateInstance or through New, adds one.
    Made() { ++instancesMade; }
    std::u16string GetName() const override { return u"Made"; }
    std::u16string GetReturnType() const override { return u"numeric"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // Reports the count at the time of the run; with the registered instance and one more built, a
    // run answers 2.
    void Execute() override { SetResult(Value::CreateNumericFromInt64(instancesMade)); }
};

// Test.Nothing() -> none: sets no result.
class Nothing : public TestFunction<Nothing> {
public:
    std::u16string GetName() const override { return u"Nothing"; }
    std::u16string GetReturnType() const override { return u"none"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // The empty body sets no result, matching the return type "none".
    void Execute() override {}
};

// Test.List() -> array:string: "a", "b", "c".
class List : public TestFunction<List> {
public:
    std::u16string GetName() const override { return u"List"; }
    std::u16string GetReturnType() const override { return u"array:string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // A new array is built on each run, so no two calls share one.
    void Execute() override { SetResult(Value::CreateStringArray({u"a", u"b", u"c"})); }
};

// Test.Words(Text As string, Packed As bool) -> array:string: the runs of the text between blanks,
// as String.Split gives them (side by side, their elements made when first asked for) when Packed
// is true, else as an array of made elements.
class Words : public TestFunction<Words> {
public:
    std::u16string GetName() const override { return u"Words"; }
    std::u16string GetReturnType() const override { return u"array:string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"bool"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Text", u"Packed"}; }
    void Execute() override {
        // A reference to the argument's text, valid while the argument lives, which covers both
        // branches below.
        const std::u16string& text = GetArgument(1)->Text();
        if (GetArgument(2)->ToBool()) {
            // The Packed branch hands the separator " " and the text to PackedTexts::Split and
            // returns at once, skipping the vector path.
            SetResult(Value::CreatePackedStringArray(PackedTexts::Split(u" ", text)));
            return;
        }
        std::vector<std::u16string> pieces;
        // SplitBySeparator fills pieces, which is then moved into the array rather than copied.
        SplitBySeparator(u" ", text, pieces);
        SetResult(Value::CreateStringArray(std::move(pieces)));
    }
};

// Test.Message() -> object:Test:Message: an empty message object.
class Message : public TestFunction<Message> {
public:
    std::u16string GetName() const override { return u"Message"; }
    std::u16string GetReturnType() const override { return u"object:Test:Message"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // CreateObject joins namespace and class into the type name, here object:Test:Message,
    // matching GetReturnType; the object starts with no properties.
    void Execute() override { SetResult(Value::CreateObject(u"Test", u"Message")); }
};

// Test.Open() -> handle:Test:Thing: a new handle object.
class Open : public TestFunction<Open> {
public:
    std::u16string GetName() const override { return u"Open"; }
    std::u16string GetReturnType() const override { return u"handle:Test:Thing"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // The new TestHandleObject is handed to the value; as ValueTest shows, deleting a value does
    // not free the object, and only a release such as Test.Close deletes it, which
    // TestHandleObject::deletions counts.
    void Execute() override { SetResult(Value::CreateHandle(u"Test", u"Thing", new TestHandleObject)); }
};

// Test.Twice(Value As string) -> string: the text twice, as a value the call may write over.
class Twice : public TestFunction<Twice> {
public:
    std::u16string GetName() const override { return u"Twice"; }
    std::u16string GetReturnType() const override { return u"string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Value"}; }
    // The text is appended to itself, e.g. "ab" answers "abab".
    void Execute() override { SetStringResult(GetArgument(1)->Text() + GetArgument(1)->Text()); }
};

// Test.Size(Value As string) -> numeric: the length of the text, as a value the call may write over.
class Size : public TestFunction<Size> {
public:
    std::u16string GetName() const override { return u"Size"; }
    std::u16string GetReturnType() const override { return u"numeric"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Value"}; }
    // Counts UTF-16 code units of the text, e.g. "abc" answers 3.
    void Execute() override { SetNumericResult(static_cast<int64_t>(GetArgument(1)->Text().size())); }
};

// Test.Grow(List As array:string) -> numeric: appends "d" to the list it is handed and counts
// its elements.
class Grow : public TestFunction<Grow> {
public:
    std::u16string GetName() const override { return u"Grow"; }
    std::u16string GetReturnType() const override { return u"numeric"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"array:string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"List"}; }
    void Execute() override {
        // Appends to the argument itself, so for Test.List()'s "a", "b", "c" the list grows to
        // four and the call answers 4.
        GetArgument(1)->AppendElement(Value::CreateString(u"d"));
        SetNumericResult(static_cast<int64_t>(GetArgument(1)->Elements().size()));
    }
};

// Test.Elements(List As array:string) -> numeric: counts the elements; it only reads its argument.
class Elements : public TestFunction<Elements> {
public:
    std::u16string GetName() const override { return u"Elements"; }
    std::u16string GetReturnType() const override { return u"numeric"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"array:string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"List"}; }
    // Test.Grow, which changes its argument, does not override this.
    bool OnlyReadsArguments() const override { return true; }
    void Execute() override { SetNumericResult(static_cast<int64_t>(GetArgument(1)->Elements().size())); }
};

// Test.Close(Thing As handle:Test:Thing) -> none: frees the handle object.
class Close : public TestFunction<Close> {
public:
    std::u16string GetName() const override { return u"Close"; }
    std::u16string GetReturnType() const override { return u"none"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"handle:Test:Thing"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Thing"}; }
    void Execute() override {
        Value* thing = GetArgument(1);
        // A null argument and a handle already released both end in the same Helper::Exception.
        if (thing == nullptr || thing->GetHandle() == nullptr) {
            throw Helper::Exception(u"Test.Close: missing input argument 'handle:Test:Thing'.");
        }
        // ReleaseHandle deletes the object; ValueTest shows that every copy sharing the handle
        // then reads a null handle.
        thing->ReleaseHandle();
    }
};

// Test.IsOpen(Thing As handle:Test:Thing) -> bool.
class IsOpen : public TestFunction<IsOpen> {
public:
    std::u16string GetName() const override { return u"IsOpen"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"handle:Test:Thing"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Thing"}; }
    void Execute() override {
        // A null argument is read as a missing handle instead of being dereferenced.
        HandleObject* object = GetArgument(1) ? GetArgument(1)->GetHandle() : nullptr;
        // Answers false when the handle was released or the object reports itself invalid, as a
        // TestHandleObject does once its native pointer is null.
        SetBoolResult(object != nullptr && object->IsValid());
    }
};

// The properties of object:Test:Message.
template <const char16_t* Name, const char16_t* Type>
class MessageProperty : public PropertyTemplate {
public:
    std::u16string GetNamespace() const override { return u"Test"; }
    std::u16string GetClassName() const override { return u"Message"; }
    std::u16string GetName() const override { return Name; }
    std::u16string GetType() const override { return Type; }
    // Inside the template, MessageProperty names the current specialisation, so New builds the
    // same name and type.
    PropertyTemplate* New() const override { return new MessageProperty; }
    std::u16string GetDescription() const override { return {}; }
};

// A template argument of type const char16_t* must point to an object with static storage; string
// literals can't be used there, so each name and type is a named constexpr array.
constexpr char16_t kSubject[] = u"Subject";
constexpr char16_t kSize[] = u"Size";
constexpr char16_t kAny[] = u"Any";
constexpr char16_t kString[] = u"string";
constexpr char16_t kNumeric[] = u"numeric";
// Used as the type of the Any property, which is registered with an empty type string.
constexpr char16_t kEmpty[] = u"";

} // namespace

// Reads the counter Test.Count increments.
int CountCalls() {
    return countCalls;
}

void EnsureTestFunctions() {
    // With call_once the lambda runs once even when several threads call at the same time, and
    // later callers return only after it has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        // Each FunctionTemplateInstance call registers one function template.
        FunctionTemplateInstance<Echo>();
        FunctionTemplateInstance<Both>();
        FunctionTemplateInstance<Fail>();
        FunctionTemplateInstance<Optional>();
        FunctionTemplateInstance<Count>();
        FunctionTemplateInstance<Tally>();
        FunctionTemplateInstance<Made>();
        FunctionTemplateInstance<Nothing>();
        FunctionTemplateInstance<List>();
        FunctionTemplateInstance<Words>();
        FunctionTemplateInstance<Message>();
        FunctionTemplateInstance<Open>();
        FunctionTemplateInstance<Close>();
        FunctionTemplateInstance<IsOpen>();
        FunctionTemplateInstance<Twice>();
        FunctionTemplateInstance<Size>();
        FunctionTemplateInstance<Grow>();
        FunctionTemplateInstance<Elements>();
        // Three specialisations of MessageProperty: Subject of type string, Size of type numeric
        // and Any with an empty type.
        PropertyTemplateInstance<MessageProperty<kSubject, kString>>();
        PropertyTemplateInstance<MessageProperty<kSize, kNumeric>>();
        PropertyTemplateInstance<MessageProperty<kAny, kEmpty>>();
    });
}

} // namespace TestLibrary
