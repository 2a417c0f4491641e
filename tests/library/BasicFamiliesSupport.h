#pragma once

#include "interpreter/ErrorObject.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/Value.h"
#include "platform/system/SystemPower.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Calls and scripts for the tests of the basic library families (Error, Handle, String, DateTime,
// MessageBox, System). The families are installed when the test program starts, before anything
// uses the registry; the test-only Probe family (ProbeFunctions.h) is registered before the first
// test runs.
namespace BasicFamilies {

std::string Utf8(const std::u16string& text);

// One argument value: a string (UTF-16 or UTF-8), a numeric, a bool (Flag), a datetime or a copy
// of any value.
class Arg {
public:
    Arg(const char16_t* text);
    Arg(std::u16string text);
    Arg(const std::string& utf8);
    Arg(int64_t number);
    Arg(int number) : Arg(static_cast<int64_t>(number)) {}
    Arg(const Larkwheel::Value& value);
    static Arg Flag(bool value);
    static Arg DateTime(int64_t seconds);

    std::shared_ptr<Larkwheel::Value> value;

private:
    explicit Arg(Larkwheel::Value* value) : value(value) {}
};

// Calls a function the way a script's call expression does: a fresh instance from the registry,
// deep copies of the arguments, the invoke wrapper, one error object for every call of a test.
class CallTest : public ::testing::Test {
protected:
    // The call's result; null when it set none.
    std::unique_ptr<Larkwheel::Value> Call(const std::u16string& space, const std::u16string& name,
                                           const std::vector<Arg>& arguments = {});
    // The result's text, or "<none>" when the call set none.
    std::string CallText(const std::u16string& space, const std::u16string& name,
                         const std::vector<Arg>& arguments = {});
    // The error object's message ("" when clear).
    std::string ErrorMessage() const;

    Larkwheel::ErrorObject error;
};

// A script parsed and run by the Larkwheel parser; a parse or run failure fails the test.
class ScriptRun {
public:
    explicit ScriptRun(const std::u16string& script);

    // "<type> <text>" of a variable ("<unset>" when it does not exist).
    std::string Variable(const std::u16string& name) const;
    // The texts of an array variable's elements.
    std::vector<std::string> Elements(const std::u16string& name) const;
    // The run's error object's message, "" when it is clear.
    std::string Error() const;

    Larkwheel::LarkwheelParser parser;
};

// Sets (or, without a value, removes) an environment variable for one test and puts the old
// state back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    static void Put(const char* name, const std::optional<std::string>& value);

    const char* name_;
    std::optional<std::string> old_;
};

// Every restart or shutdown request of the test program reaches this recorder instead of the
// system: it is installed when the program starts.
struct PowerRequest {
    Platform::PowerAction action;
    bool force;
};
std::vector<PowerRequest>& PowerRequests();
// Whether the recorder accepts the requests (false at first).
void AcceptPowerRequests(bool accept);

} // namespace BasicFamilies
