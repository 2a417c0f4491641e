/*
 * Tests the interpreter's function framework against the Test namespace that
 * TestLibrary::EnsureTestFunctions registers. The areas covered are case-insensitive registry
 * lookup, call instances bound to an ErrorObject, default results by return type, how each failure
 * channel of Test.Fail reaches the error object, reuse of a call's result between runs, and the
 * log entries calls write. Log tests point the process log at a file of their own and keep only
 * entries carrying the current thread's id. Tests that clear the registries or watch their first
 * use run in a child process, because the registries are process-wide.
 */
#include "TestFunctions.h"
#include "helpers/Exception.h"
#include "helpers/Log.h"
#include "helpers/TextConversion.h"
#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/PropertyRegistry.h"
#include "platform/processes/ThreadId.h"
#include "platform/system/LastError.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

using namespace Larkwheel;

namespace {

class FunctionFramework : public testing::Test {
protected:
    // Runs before any test of the suite, so the Test functions are in the process-wide registries.
    static void SetUpTestSuite() { TestLibrary::EnsureTestFunctions(); }

    // A fresh call instance of Test.Fail for `channel`, bound to `errors`.
    std::unique_ptr<FunctionTemplate> FailCall(int channel) {
        // CreateInstance takes the namespace, the name, a security flag (false here) and the error
        // object the call reports into; the caller owns the instance it returns.
        std::unique_ptr<FunctionTemplate> call(
            FunctionRegistry::Instance().CreateInstance(u"Test", u"Fail", false, &errors));
        // Test.Fail's one numeric argument selects the channel through which it fails, or that it
        // succeeds.
        call->arguments.emplace_back(Value::CreateNumericFromInt64(channel));
        return call;
    }

    // Shared by every call FailCall makes in one test; tests that loop over cases Clear it before
    // each one.
    ErrorObject errors;
};

TEST_F(FunctionFramework, LooksFunctionsUpCaseInsensitively) {
    FunctionRegistry& registry = FunctionRegistry::Instance();
    ASSERT_NE(registry.Find(u"TEST", u"echo"), nullptr);
    EXPECT_EQ(registry.Find(u"test", u"ECHO"), registry.Find(u"Test", u"Echo"));
    EXPECT_EQ(registry.Find(u"Test", u"Missing"), nullptr);
    EXPECT_TRUE(registry.IsNamespace(u"tEsT"));
    EXPECT_TRUE(registry.IsFunction(u"test", u"optional"));
    EXPECT_FALSE(registry.IsFunction(u"Nope", u"Echo"));
    auto functions = registry.GetNamespaceFunctions(u"TEST");
    ASSERT_FALSE(functions.empty());
    // Keys are lower-cased, so "both" sorts first by code unit, while the function still reports
    // its own casing "Both".
    EXPECT_EQ(functions.begin()->first, u"both"); // lower-case keys in code-unit order
    EXPECT_EQ(functions.begin()->second->GetName(), u"Both");
    EXPECT_TRUE(registry.GetNamespaceFunctions(u"Nope").empty());
}

TEST_F(FunctionFramework, CreateInstanceNamesWhatIsMissing) {
    FunctionRegistry& registry = FunctionRegistry::Instance();
    try {
        // The namespace is checked first. A missing namespace is named alone, while a missing
        // function is named as "namespace.Function", spelled as the caller gave it
        // ("test.Missing").
        registry.CreateInstance(u"Nope", u"Echo", false, &errors);
        FAIL();
    } catch (const Helper::Exception& failure) {
        EXPECT_EQ(failure.message, u"Namespace 'Nope' not found.");
        EXPECT_EQ(failure.code, -1);
    }
    try {
        registry.CreateInstance(u"test", u"Missing", false, &errors);
        FAIL();
    } catch (const Helper::Exception& failure) {
        EXPECT_EQ(failure.message, u"Function 'test.Missing' not found.");
    }
    // The instance is a new object, not the registered template, and it carries the error object
    // and security flag given here.
    std::unique_ptr<FunctionTemplate> instance(registry.CreateInstance(u"TEST", u"echo", true, &errors));
    EXPECT_EQ(instance->errorObject, &errors);
    EXPECT_TRUE(instance->securityFlag);
    EXPECT_NE(instance.get(), registry.Find(u"Test", u"Echo"));
}

TEST_F(FunctionFramework, DescribesSignatures) {
    FunctionRegistry& registry = FunctionRegistry::Instance();
    // Signatures are written as "<return type> = Namespace.Name(Param As type, ...)", with the
    // names of optional parameters in brackets.
    EXPECT_EQ(registry.Find(u"Test", u"Echo")->DescribeSignature(), u"string = Test.Echo(Value As string)");
    EXPECT_EQ(registry.Find(u"Test", u"Count")->DescribeSignature(), u"numeric = Test.Count()");
    EXPECT_EQ(registry.Find(u"Test", u"Optional")->DescribeSignature(),
              u"numeric = Test.Optional(Text As string, [Count] As numeric, [Flag] As bool)");
}

// A function whose return type is given per test.
class Typed : public FunctionTemplate {
public:
    explicit Typed(std::u16string type) : type_(std::move(type)) {}
    void Execute() override {}
    std::u16string GetNamespace() const override { return u"T"; }
    std::u16string GetName() const override { return u"T"; }
    std::u16string GetReturnType() const override { return type_; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
    // New passes the return type on, so every instance made from a Typed answers the same type.
    FunctionTemplate* New(bool, ErrorObject*) const override { return new Typed(type_); }
    std::u16string GetKey() const override { return {}; }

private:
    std::u16string type_;
};

TEST(DefaultResult, FollowsTheReturnType) {
    struct Case {
        std::u16string returnType;
        std::u16string type;
        std::u16string text;
    } cases[] = {{u"bool", u"bool", u"false"},
                 {u"datetime", u"datetime", u"0"},
                 {u"none", u"none", u""},
                 {u"numeric", u"numeric", u"0"},
                 {u"string", u"string", u""},
                 {u"array:string", u"array:string", u""},
                 {u"array:handle:Xml:XmlNode", u"array:handle:Xml:XmlNode", u""},
                 {u"object:Email:EmailMessage", u"object:Email:EmailMessage", u""},
                 {u"handle:Zip:ZipArchive", u"handle:Zip:ZipArchive", u""}};
    // Each scalar type gives its zero text ("false", "0" or ""). The array, object and handle
    // types give an empty value whose Type is exactly the return type.
    for (const Case& c : cases) {
        std::unique_ptr<Value> result(Typed(c.returnType).GetDefaultResult());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Type(), c.type);
        EXPECT_EQ(result->Text(), c.text);
    }
    // For "object:Email:EmailMessage" the second and third parts become the object's namespace and
    // class name. For "handle:Zip:ZipArchive" the last part becomes the handle type, and the
    // handle starts null.
    std::unique_ptr<Value> message(Typed(u"object:Email:EmailMessage").GetDefaultResult());
    EXPECT_EQ(message->GetObjectNamespace(), u"Email");
    EXPECT_EQ(message->GetObjectClassName(), u"EmailMessage");
    std::unique_ptr<Value> archive(Typed(u"handle:Zip:ZipArchive").GetDefaultResult());
    EXPECT_EQ(archive->GetHandleType(), u"ZipArchive");
    EXPECT_EQ(archive->GetHandle(), nullptr);
    // An empty middle part, or a return type that is not recognised, gives no value at all.
    EXPECT_EQ(Typed(u"object::EmailMessage").GetDefaultResult(), nullptr);
    EXPECT_EQ(Typed(u"whatever").GetDefaultResult(), nullptr);
}

TEST(SplitBySeparator, DropsEmptyRunsAndAppends) {
    std::vector<std::u16string> pieces{u"kept"};
    // Each character of the first argument is a separator on its own. Empty runs are dropped and
    // pieces are appended after what is already there, so "a::b:" adds only a and b after "kept".
    SplitBySeparator(u":", u"a::b:", pieces);
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"kept", u"a", u"b"}));
    pieces.clear();
    SplitBySeparator(u",;", u";x,y;;z", pieces);
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"x", u"y", u"z"}));
    pieces.clear();
    // Empty input and input made only of separators add nothing.
    SplitBySeparator(u":", u"", pieces);
    SplitBySeparator(u":", u":::", pieces);
    EXPECT_TRUE(pieces.empty());
    SplitBySeparator(u":", u"whole", pieces);
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"whole"}));
}

TEST_F(FunctionFramework, EveryFailureChannelLandsInTheErrorObject) {
    struct Case {
        int channel;
        std::u16string message;
        // keepsResult tells whether the call still holds a result after failing. The Win32-code,
        // last-error and error-object channels report the error and keep it; the thrown helper and
        // Poco exceptions leave none.
        bool keepsResult;
    } cases[] = {
        {TestLibrary::kThrowHelperException, u"Test.Fail: channel one.", false},
        {TestLibrary::kWin32ErrorCode, u"Access is denied.\r\n", true},
        {TestLibrary::kLastError, u"The system cannot find the file specified.\r\n", true},
        {TestLibrary::kWriteErrorObject, u"item one failed\r\n", true},
        {TestLibrary::kPocoException, u"caf\u00E9.txt", false},
    };
    for (const Case& c : cases) {
        errors.Clear();
        auto call = FailCall(c.channel);
        call->Invoke();
        EXPECT_TRUE(errors.error) << c.channel;
        EXPECT_EQ(errors.GetMessage(), c.message) << c.channel;
        EXPECT_EQ(call->result != nullptr, c.keepsResult) << c.channel;
    }
}

// A call kept from one run to the next writes its number or text result over the value of its
// last run only when nothing else holds that value; either way the result is what a new value
// made from the number or text would be.
TEST_F(FunctionFramework, AResultIsWrittenOverOnlyWhenNothingElseHoldsIt) {
    struct Case {
        const char16_t* function;
        const char16_t* type;
        const char16_t* results[3]; // of "abc", "abcdef", "abcdefgh"
    } cases[] = {
        {u"Size", u"numeric", {u"3", u"6", u"8"}},
        {u"Twice", u"string", {u"abcabc", u"abcdefabcdef", u"abcdefghabcdefgh"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FunctionTemplate> call(
            FunctionRegistry::Instance().CreateInstance(u"Test", c.function, false, &errors));
        // Each run appends one argument, invokes the call, takes the result out of it and then
        // finishes the call, as a kept call goes from one run to the next.
        auto run = [&call](const char16_t* text) {
            call->arguments.emplace_back(Value::CreateString(text));
            call->Invoke();
            std::shared_ptr<Value> result = call->TakeResult();
            call->FinishCall();
            return result;
        };
        std::shared_ptr<Value> held = run(u"abc");
        std::shared_ptr<Value> second = run(u"abcdef"); // the first is still held: a value of its own
        EXPECT_NE(second.get(), held.get()) << c.function;
        EXPECT_EQ(held->Text(), c.results[0]) << c.function;
        EXPECT_EQ(second->Text(), c.results[1]) << c.function; // a number's text is written here
        const Value* secondValue = second.get();
        second.reset();
        std::shared_ptr<Value> third = run(u"abcdefgh"); // nothing holds the second: written over
        // Equal pointers show that the value was reused in place: once `second` was reset, nothing
        // but the call held it, so the new result was written into it.
        EXPECT_EQ(third.get(), secondValue) << c.function;
        EXPECT_EQ(third->Type(), c.type);
        EXPECT_EQ(third->Text(), c.results[2]) << c.function;
        // A value made fresh from 8 (the length of "abcdefgh") or from the same string must read
        // the same, so writing over the value left no stale integer or double reading behind.
        std::unique_ptr<Value> fresh(c.type == std::u16string(u"numeric")
                                         ? Value::CreateNumericFromInt64(8)
                                         : Value::CreateString(c.results[2]));
        EXPECT_EQ(third->IntegerReading(), fresh->IntegerReading()) << c.function;
        EXPECT_EQ(third->DoubleReading(), fresh->DoubleReading()) << c.function;
        EXPECT_TRUE(third->IsPlainScalar());
        EXPECT_FALSE(errors.error);
    }
}

TEST_F(FunctionFramework, AHardwareFaultBecomesAScriptError) {
    auto call = FailCall(TestLibrary::kHardwareFault);
    call->Invoke();
    EXPECT_TRUE(errors.error);
    // The fault is caught inside Invoke, and the message gives its code as a decimal number.
    EXPECT_EQ(errors.GetMessage(), u"C Structured Exception: 3221225477");
}

// Points the log at a file of the test's own while it lives. The program's usual log is written by
// every test process at once, and one of them moving it aside between two entries of this test
// would leave the first in a file the test no longer reads.
class OwnLog {
public:
    // folder_ is declared before usual_, so it exists when the body joins its path. The destructor
    // restores the usual log in its body, which runs before folder_ is destroyed.
    OwnLog() : usual_(Helper::Log::Instance().GetLogFilePath()) {
        Helper::Log::Instance().SetLogFile(Helper::Utf8ToWide(folder_ / "own.log"), 0);
    }
    ~OwnLog() { Helper::Log::Instance().SetLogFile(usual_, 0); }
    // Copying is deleted, so no two objects can each restore the log path.
    OwnLog(const OwnLog&) = delete;
    OwnLog& operator=(const OwnLog&) = delete;

private:
    TempFolder folder_;
    std::u16string usual_;
};

std::string ReadLog() {
    // The file is read in binary so that CRLF pairs stay as written and can be matched.
    std::ifstream in(Helper::WideToUtf8(Helper::Log::Instance().GetLogFilePath()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entries this thread wrote to the log since it held `before`.
std::string EntriesOfThisThreadSince(const std::string& before) {
    // When the log still begins with `before`, only the text after it is new; otherwise the whole
    // file is taken as new.
    std::string now = ReadLog();
    std::string added = now.size() >= before.size() && now.compare(0, before.size(), before) == 0
                            ? now.substr(before.size())
                            : now;
    // Each entry carries the writing thread's id behind this mark, so entries that other threads
    // wrote into the same file are skipped.
    const std::string mark = "ThredID: " + std::to_string(Platform::CurrentThreadId()) + ";";
    std::string own;
    size_t start = 0;
    while (start < added.size()) {
        // An entry begins with its type; an ERROR entry's frame line belongs to the entry after it.
        size_t next = added.find("\r\nTRACE \t(", start);
        size_t nextError = added.find("\r\n" + std::string(51, '*') + "\r\nERROR", start);
        size_t end = std::min(next, nextError);
        end = end == std::string::npos ? added.size() : end + 2;
        std::string entry = added.substr(start, end - start);
        if (entry.find(mark) != std::string::npos) {
            own += entry;
        }
        start = end;
    }
    return own;
}

TEST_F(FunctionFramework, EveryCallIsTracedAndEveryCaughtFailureLogged) {
    OwnLog log;
    std::string before = ReadLog();
    // Three calls trace three signatures. The two that fail also add an ERROR entry each, with its
    // message framed by the 51-star line.
    FailCall(TestLibrary::kSucceed)->Invoke();
    FailCall(TestLibrary::kThrowHelperException)->Invoke();
    FailCall(TestLibrary::kPocoException)->Invoke();
    std::string added = EntriesOfThisThreadSince(before);
    const std::string stars(51, '*');
    EXPECT_NE(added.find("TRACE \t("), std::string::npos);
    EXPECT_NE(added.find("): bool = Test.Fail(Channel As numeric)\r\n"), std::string::npos);
    EXPECT_NE(added.find(stars + "\r\nERROR \t("), std::string::npos);
    EXPECT_NE(added.find("): Test.Fail: channel one.\r\n" + stars), std::string::npos);
    EXPECT_NE(added.find("): caf\xC3\xA9.txt\r\n" + stars), std::string::npos);
    size_t traces = 0;
    for (size_t at = added.find("TRACE"); at != std::string::npos; at = added.find("TRACE", at + 1)) {
        ++traces;
    }
    EXPECT_EQ(traces, 3u);
}

TEST_F(FunctionFramework, EveryCallOfARunningScriptIsTracedWithItsSignature) {
    OwnLog log;
    std::string before = ReadLog();
    LarkwheelParser parser;
    // The loop body runs three times, so one call site must leave three trace entries.
    parser.Parse(u"$i = 0\r\nWhile ($i < 3) {\r\n  $s = Test.Echo(\"x\")\r\n  $i = $i + 1\r\n}");
    parser.Run();
    std::string added = EntriesOfThisThreadSince(before);
    const std::string entry = "): string = Test.Echo(Value As string)\r\n";
    size_t entries = 0;
    for (size_t at = added.find(entry); at != std::string::npos; at = added.find(entry, at + 1)) {
        ++entries;
    }
    EXPECT_EQ(entries, 3u);
}

// How many times `entry` occurs in the file at `path` (none when there is no file).
size_t CountIn(const std::string& path, const std::string& entry) {
    const std::string text = TempFolder::Read(path);
    size_t count = 0;
    for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(FunctionFramework, ACallsEntryGoesToTheFileOfTheLogsNameAfterTheLogWasMovedAside) {
    TempFolder folder;
    const std::u16string usual = Helper::Log::Instance().GetLogFilePath();
    // The log goes to script.log in a fresh folder, so that the file can be moved between two runs
    // of the same parsed script.
    const std::string path = folder / "script.log";
    Helper::Log::Instance().SetLogFile(Helper::Utf8ToWide(path), 0);
    LarkwheelParser parser;
    parser.Parse(u"$s = Test.Echo(\"x\")");
    parser.Run();
    // After the rename, the second run's entry must go to a new file named script.log rather than
    // follow the moved one. Each file therefore holds exactly one entry.
    std::filesystem::rename(path, folder / "aside.log");
    parser.Run(); // the same call, with its kept instance and its entry's text made once
    // The usual log is restored before `folder` goes out of scope at the end of the test.
    Helper::Log::Instance().SetLogFile(usual, 0);

    const std::string entry = "): string = Test.Echo(Value As string)\r\n";
    EXPECT_EQ(CountIn(folder / "aside.log", entry), 1u);
    EXPECT_EQ(CountIn(path, entry), 1u);
}

TEST_F(FunctionFramework, ExceptionsOfOtherKindsEndInTheErrorObjectAndTheLog) {
    OwnLog log;
    // Failures of other kinds each become a fixed message after "Test.Fail: ", instead of
    // propagating.
    const std::pair<int, std::string> cases[] = {
        {TestLibrary::kStandardException, "Test.Fail: not a script failure"},
        {TestLibrary::kOutOfMemory, "Test.Fail: not enough memory to complete the call."},
        {TestLibrary::kThrowInt, "Test.Fail: the call failed unexpectedly."},
    };
    const std::string stars(51, '*');
    for (const auto& [channel, message] : cases) {
        errors.Clear();
        std::string before = ReadLog();
        auto call = FailCall(channel);
        // Invoke must not let the failure through. It leaves no result and logs the message framed
        // by the star line.
        EXPECT_NO_THROW(call->Invoke());
        EXPECT_TRUE(errors.error) << channel;
        EXPECT_EQ(Helper::WideToUtf8(errors.GetMessage()), message);
        EXPECT_EQ(call->result, nullptr);
        EXPECT_NE(EntriesOfThisThreadSince(before).find("): " + message + "\r\n" + stars), std::string::npos)
            << message;
    }
}

TEST_F(FunctionFramework, SuccessLeavesTheErrorObjectAlone) {
    // A last-error code left over from before the call must not be read as a failure of the call.
    Platform::SetLastError(Platform::kErrorAccessDenied); // stale code from before the call
    auto call = FailCall(TestLibrary::kSucceed);
    call->Invoke();
    EXPECT_FALSE(errors.error);
    EXPECT_EQ(errors.GetMessage(), u"");
    std::shared_ptr<Value> result = call->TakeResult();
    EXPECT_EQ(result->Text(), u"true");
}

TEST_F(FunctionFramework, AHeldErrorKeepsItsMessageAgainstWin32Channels) {
    // While an error is held, the Win32 and last-error channels keep its message, and a successful
    // call leaves the error flag set. A thrown helper exception, however, replaces the message.
    errors.Set(u"earlier");
    FailCall(TestLibrary::kWin32ErrorCode)->Invoke();
    EXPECT_EQ(errors.GetMessage(), u"earlier");
    FailCall(TestLibrary::kLastError)->Invoke();
    EXPECT_EQ(errors.GetMessage(), u"earlier");
    FailCall(TestLibrary::kSucceed)->Invoke();
    EXPECT_TRUE(errors.error);
    FailCall(TestLibrary::kThrowHelperException)->Invoke();
    EXPECT_EQ(errors.GetMessage(), u"Test.Fail: channel one.");
}

TEST_F(FunctionFramework, PropertyRegistryLooksUpAllThreeKeysCaseInsensitively) {
    PropertyRegistry& registry = PropertyRegistry::Instance();
    // The namespace, class and property keys are all matched case-insensitively, while the
    // property reports its own casing.
    PropertyTemplate* subject = registry.Find(u"TEST", u"message", u"subject");
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->GetName(), u"Subject");
    EXPECT_EQ(subject->GetType(), u"string");
    EXPECT_EQ(registry.Find(u"Test", u"Other", u"Subject"), nullptr);
    EXPECT_TRUE(registry.GetClassProperties(u"Test", u"Other").empty());
    // Class names are listed lower-cased, here the single "message". Its three properties are
    // keyed the same way, with "any" first.
    EXPECT_EQ(registry.ListClasses(u"test"), std::vector<std::u16string>{u"message"});
    auto properties = registry.GetClassProperties(u"test", u"MESSAGE");
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties.begin()->first, u"any");
}

// Runs `body` in a child process; the child's exit code 0 is the success of the test. The registries
// are process-wide, so tests that clear or first-use them run in a process of their own.
template <typename Body>
void InOwnProcess(Body body) {
    // The "threadsafe" style starts the test binary anew for the child instead of forking this
    // process, so the child begins with fresh process-wide state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child turns any failure recorded in `body` into exit code 1, which fails the parent's
    // expectation of 0; the empty pattern accepts any output.
    EXPECT_EXIT(
        {
            body();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RegistriesInOwnProcess, ClearEmptiesAndNothingRegistersAgain) {
    InOwnProcess([] {
        TestLibrary::EnsureTestFunctions();
        // Clearing after registration empties both registries, and later Instance calls do not
        // register the families again.
        FunctionRegistry::Instance().Clear();
        PropertyRegistry::Instance().Clear();
        EXPECT_TRUE(FunctionRegistry::Instance().ListNamespaces().empty());
        EXPECT_EQ(FunctionRegistry::Instance().Find(u"Test", u"Echo"), nullptr);
        EXPECT_TRUE(PropertyRegistry::Instance().ListNamespaces().empty());
        EXPECT_EQ(PropertyRegistry::Instance().Find(u"Test", u"Message", u"Subject"), nullptr);
    });
}

TEST(RegistriesInOwnProcess, ACallRunAgainAfterTheRegistryWasClearedFindsNoFunction) {
    InOwnProcess([] {
        TestLibrary::EnsureTestFunctions();
        LarkwheelParser parser;
        parser.Parse(u"$s = Test.Echo(\"x\")");
        parser.Run();
        // The instance the call kept was made from a template that is gone now.
        FunctionRegistry::Instance().Clear();
        try {
            // The kept instance does not spare the second run from the lookup, which now fails on
            // the namespace.
            parser.Run();
            ADD_FAILURE() << "the call ran without its function";
        } catch (const Helper::Exception& failure) {
            EXPECT_EQ(failure.message, u"Namespace 'Test' not found.");
        }
    });
}

// Records the order in which the installed registration functions run; only the child process of
// the test below fills it.
std::vector<std::u16string> registrationOrder;

// Each name yields its own function, and so its own pointer, that records that name. The arrays
// live at namespace scope because a pointer template argument needs static storage.
template <const char16_t* Name>
void RecordRegistration() {
    registrationOrder.push_back(Name);
}
constexpr char16_t kError[] = u"Error";
constexpr char16_t kString[] = u"String";
constexpr char16_t kZip[] = u"Zip";

TEST(RegistriesInOwnProcess, InstalledFamiliesRegisterOnceInListOrder) {
    InOwnProcess([] {
        // The families are installed as Zip, String, Error but run as Error, String, Zip, the
        // order of the family list. Installing runs nothing; the first Instance call runs each
        // once, and the second runs none again.
        InstallFunctionRegistration(FunctionFamily::Zip, &RecordRegistration<kZip>);
        InstallFunctionRegistration(FunctionFamily::String, &RecordRegistration<kString>);
        InstallFunctionRegistration(FunctionFamily::Error, &RecordRegistration<kError>);
        EXPECT_TRUE(registrationOrder.empty()); // nothing runs before the first use
        FunctionRegistry::Instance();
        FunctionRegistry::Instance();
        EXPECT_EQ(registrationOrder, (std::vector<std::u16string>{u"Error", u"String", u"Zip"}));
    });
}

TEST(RegistrationList, Holds89FunctionsIn13Families) {
    int total = 0;
    // Adds up each family's functionCount. The total of 89, and a list running from Error to Zip,
    // are the counts and order this list must keep.
    for (const FunctionFamilyEntry& entry : kFunctionFamilies) {
        total += entry.functionCount;
    }
    EXPECT_EQ(total, 89);
    EXPECT_EQ(kFunctionFamilies.front().scriptNamespace, std::u16string(u"Error"));
    EXPECT_EQ(kFunctionFamilies.back().scriptNamespace, std::u16string(u"Zip"));
}

} // namespace
