#pragma once

#include "interpreter/ErrorObject.h"
#include "interpreter/NodeMemory.h"
#include "interpreter/Value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Larkwheel {

// Base of every built-in function. One registered instance per function class describes the
// function and makes the instances that calls run on: a fresh one for every check, and for the runs
// one that the call keeps and runs again on its next pass (its arguments and error code made fresh
// each time, its number or text result written over when nothing else holds it), unless the
// function keeps state of its own between calls, which gets a fresh instance for every run. A call
// instance gets the arguments, runs through Invoke and hands its result to the call. A plain
// argument (text, number, boolean, date) is the script's own value, shared for the call: functions
// read their arguments and change none of those. Arguments with parts of their own (elements,
// properties, a handle) are deep copies, which a function may change (closing a handle), unless the
// function only reads its arguments (OnlyReadsArguments): then they are the script's own values
// too.
class FunctionTemplate {
public:
    FunctionTemplate() = default;
    virtual ~FunctionTemplate() = default;
    FunctionTemplate(const FunctionTemplate&) = delete;
    FunctionTemplate& operator=(const FunctionTemplate&) = delete;
    // Every call makes and frees an instance: they come from the pools of the tree's nodes.
    static void* operator new(std::size_t size) { return NodeMemory::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) { NodeMemory::Free(memory, size); }

    // The function's work: reads the arguments, sets the result, and reports a failure by
    // throwing, through win32ErrorCode, or through the thread's last error.
    virtual void Execute() = 0;
    virtual std::u16string GetNamespace() const = 0;
    virtual std::u16string GetName() const = 0;
    virtual std::u16string GetReturnType() const = 0;
    virtual std::vector<std::u16string> GetParameterTypes() const = 0;
    virtual std::vector<std::u16string> GetParameterNames() const = 0;
    // A new instance of the same class bound to the error object and security flag.
    virtual FunctionTemplate* New(bool securityFlag, ErrorObject* errorObject) const = 0;
    // -1: every parameter is required; n: the parameters after the first n are optional.
    virtual int32_t GetRequiredParameterCount() const { return -1; }
    // The help-topic key.
    virtual std::u16string GetKey() const = 0;
    // Called by the check pass for every call it finds: a function whose body is loaded on first
    // use gets it ready here, before the script runs. Failing, it says nothing: the call reports it.
    virtual void PrepareToRun() const {}
    // Whether an instance keeps something of its own from one call to the next (fields of the
    // function's class that a call leaves set): such a function gets a fresh instance for every
    // run of a call; the others run again on the instance their call kept.
    virtual bool KeepsStateBetweenCalls() const { return false; }
    // Whether Execute only reads its arguments: it changes none of them (no text, element,
    // property or handle of the value itself) and keeps none after the call. Such a function is
    // handed the script's own values, shared, even those with elements, properties or a handle,
    // where the others get deep copies of those.
    virtual bool OnlyReadsArguments() const { return false; }
    // DLL file names a stand-alone executable needs beside it for this function.
    virtual std::vector<std::u16string> GetDependencyDlls() const { return {}; }
    // position counts from 1. The base compares the type names exactly.
    virtual bool CheckArgumentType(int32_t position, const std::u16string& expectedType,
                                   const Value* actual) const;

    // Runs Execute and turns every failure it reports into the error object and an ERROR entry
    // of the helper log; the script goes on. An exception of any other kind (a standard-library
    // failure, running out of memory) ends there too, its message opened by MessagePrefix, so that
    // no script takes the program down.
    void Invoke();
    // The typed placeholder of the return type used in the check pass, owned by the caller; null
    // for a return type that names no value.
    Value* GetDefaultResult() const;
    // "string = String.Trim(Input As string)".
    std::u16string DescribeSignature() const;
    // "String.Find: ", the opening of every message the function words itself.
    std::u16string MessagePrefix() const;

    // The argument at `position` (counted from 1), or null when the script left it out.
    Value* GetArgument(size_t position) const;
    void SetResult(Value* value) { result = ShareValue(value); }
    // A number or a text as the result, the same as a new value made from it. The value this
    // instance gave its last call is written over in place when nothing else holds it any more,
    // so that a call run again and again makes no value per run.
    void SetNumericResult(int64_t number);
    void SetStringResult(std::u16string text);
    // The process's shared "true" or "false", as comparisons give them: no value is made per call.
    void SetBoolResult(bool value);
    // Hands the result (null when none was set) to the caller.
    std::shared_ptr<Value> TakeResult() { return std::move(result); }
    // Leaves the instance as New made it, for its call's next run: no arguments (their storage
    // stays for the next ones), no result, no error code.
    void FinishCall();

    // The registered template whose helper-log text a call writes (TraceText), so that a loop of
    // calls does not build the same text for every entry. Null: the text is made at the call.
    const FunctionTemplate* traceSource = nullptr;
    // DescribeSignature's text in UTF-8, made at the first entry that needs it and kept: a program
    // registers every function at its start, and most runs write the entries of a few or none.
    const std::string& TraceText() const;

    ArgumentValues arguments;
    // What a call hands a function for an argument value at first: the value itself, shared.
    // CopyArgumentsItMayChange then gives a function that may change its arguments deep copies of
    // those with elements, properties or a handle.
    static const std::shared_ptr<Value>& PassedArgument(const std::shared_ptr<Value>& value) { return value; }
    void CopyArgumentsItMayChange();
    // Shared like every value the script holds: never changed in place while another holds it.
    std::shared_ptr<Value> result;
    ErrorObject* errorObject = nullptr;
    bool securityFlag = false;
    uint32_t win32ErrorCode = 0;

protected:
    // For New: a fresh T bound to the call's error object and security flag.
    template <typename T>
    static FunctionTemplate* MakeInstance(bool securityFlag, ErrorObject* errorObject) {
        T* instance = new T;
        instance->securityFlag = securityFlag;
        instance->errorObject = errorObject;
        return instance;
    }

private:
    mutable std::once_flag traceTextMade_;
    mutable std::string ownTraceText_;
    // The value SetNumericResult or SetStringResult gave the last call, for the next one to write
    // over when nothing else holds it.
    std::shared_ptr<Value> lastResult_;
    // lastResult_ when only this instance holds it and it is a plain value of `kind`, else null.
    Value* ReusableResult(ValueKind kind) const;
    // Execute with the call's trace entry before it, turning a failure it reports through
    // win32ErrorCode or the thread's last error into an exception.
    void ExecuteReportingFailures();
    void RecordFailure(const std::u16string& message);
    // A failure of none of the documented kinds: the function's prefix and `text`, also logged.
    void RecordUnexpectedFailure(const std::u16string& text);
};

// Appends to `pieces` the runs of `text` between characters of `separators`; empty runs are dropped.
void SplitBySeparator(const std::u16string& separators, const std::u16string& text,
                      std::vector<std::u16string>& pieces);

} // namespace Larkwheel
