/*
 * Runs built-in function calls: it looks up and copies arguments, sets results, and guards Invoke.
 * Invoke runs ExecuteReportingFailures under a fault guard. That method writes a trace entry,
 * clears the thread's last error, runs Execute, and turns a reported error code into an exception.
 * Any failure that escapes is then written to the error object and the helper log. FinishCall
 * resets the instance between runs, but lastResult_ survives it, so the next SetNumericResult or
 * SetStringResult can write over that value in place.
 */
#include "interpreter/FunctionTemplate.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/Log.h"
#include "helpers/StructuredException.h"
#include "helpers/TextConversion.h"
#include "interpreter/SeparatedRuns.h"
#include "interpreter/SharedValues.h"
#include "platform/processes/FaultGuard.h"
#include "platform/system/LastError.h"

#include <cxxabi.h>
#include <exception>
#include <new>

namespace Larkwheel {

bool FunctionTemplate::CheckArgumentType(int32_t, const std::u16string& expectedType,
                                         const Value* actual) const {
    // The position is not used; the match is on the exact type name, and actual is dereferenced,
    // so it must not be null.
    return expectedType == actual->Type();
}

Value* FunctionTemplate::GetArgument(size_t position) const {
    // Positions count from 1, so 0 and anything past the end give null; an entry inside the list
    // may itself be null.
    if (position == 0 || position > arguments.size()) {
        return nullptr;
    }
    return arguments[position - 1].get();
}

void FunctionTemplate::CopyArgumentsItMayChange() {
    for (std::shared_ptr<Value>& argument : arguments) {
        // Null entries and plain scalars stay shared; every other argument becomes a deep copy, so
        // a change by the function does not reach the script's value.
        if (argument != nullptr && !argument->IsPlainScalar()) {
            argument = ShareValue(Value::Clone(argument.get()));
        }
    }
}

Value* FunctionTemplate::ReusableResult(ValueKind kind) const {
    Value* last = lastResult_.get();
    // A use_count of 1 means only lastResult_ holds it. While result still shares it the count is
    // 2, and after TakeResult the caller's copy keeps it at 2 until the caller drops it.
    if (last == nullptr || lastResult_.use_count() != 1 || last->Kind() != kind || !last->IsPlainScalar()) {
        return nullptr;
    }
    return last;
}

void FunctionTemplate::SetNumericResult(int64_t number) {
    if (Value* reused = ReusableResult(ValueKind::Numeric)) {
        reused->SetInteger(number); // the same text and readings as a new number made from it
    } else {
        lastResult_ = ShareValue(Value::CreateNumericFromInt64(number));
    }
    // result shares lastResult_ here, so the value is not reusable again until TakeResult moves it
    // out and the caller lets it go.
    result = lastResult_;
}

void FunctionTemplate::SetStringResult(std::u16string text) {
    if (Value* reused = ReusableResult(ValueKind::String)) {
        reused->SetText(std::move(text));
    } else {
        lastResult_ = ShareValue(Value::CreateString(std::move(text)));
    }
    result = lastResult_;
}

void FunctionTemplate::FinishCall() {
    arguments.clear();
    result.reset();
    // lastResult_ is left alone, so the next run's SetNumericResult or SetStringResult can reuse
    // it.
    win32ErrorCode = 0;
}

void FunctionTemplate::SetBoolResult(bool value) {
    result = SharedBoolValue(value);
}

std::u16string FunctionTemplate::MessagePrefix() const {
    return GetNamespace() + u"." + GetName() + u": ";
}

void FunctionTemplate::RecordFailure(const std::u16string& message) {
    // With no error object bound, the message is dropped here; the callers still log it.
    if (errorObject != nullptr) {
        errorObject->Set(message);
    }
}

void FunctionTemplate::RecordUnexpectedFailure(const std::u16string& text) {
    std::u16string message = MessagePrefix() + text;
    RecordFailure(message);
    Helper::Log::Instance().LogError(message);
}

void FunctionTemplate::ExecuteReportingFailures() {
    Helper::Log& log = Helper::Log::Instance();
    // Trace entries are written only at log level 0; a traceSource supplies cached text, otherwise
    // the signature is built for this entry.
    if (log.GetLevel() == 0) {
        if (traceSource != nullptr) {
            log.WriteEntry(Helper::LogEntryType::Trace, traceSource->TraceText());
        } else {
            log.LogTrace(DescribeSignature());
        }
    }
    // Clearing the last error first keeps a code left by earlier work from being reported as this
    // call's failure.
    Platform::SetLastError(0);
    Execute();
    // When Execute already set the error object's error, no code is checked; otherwise an explicit
    // win32ErrorCode is reported before the thread's last error is consulted.
    if (errorObject == nullptr || !errorObject->error) {
        if (win32ErrorCode != 0) {
            throw Helper::Exception(Helper::GetErrorText(win32ErrorCode));
        }
        Helper::ThrowLastError();
    }
}

void FunctionTemplate::Invoke() {
    try {
        // The fault guard is set up straight, and a fault it catches becomes the SE_Exception the
        // structured-exception translator would throw for it, without a translator installed and
        // put back around every call.
        const uint32_t fault = Platform::RunCatchingFaults(
            [](void* function) { static_cast<FunctionTemplate*>(function)->ExecuteReportingFailures(); },
            this);
        // A nonzero fault code is rethrown as SE_Exception, which the first handler below catches.
        if (fault != 0) {
            Helper::TranslateStructuredException(fault, nullptr);
        }
    } catch (const Helper::SE_Exception& failure) {
        std::string code = std::to_string(failure.seCode);
        // The code is widened digit by digit and appended, so code 5 gives the message followed by
        // ": 5".
        std::u16string text = failure.message + u": " + std::u16string(code.begin(), code.end());
        RecordFailure(text);
        Helper::Log::Instance().LogError(text);
    } catch (const Helper::Exception& failure) {
        RecordFailure(failure.message);
        Helper::Log::Instance().LogError(failure.message);
    } catch (const std::bad_alloc&) {
        // This handler must stay before std::exception, since bad_alloc derives from it and would
        // otherwise get the generic text.
        RecordUnexpectedFailure(u"not enough memory to complete the call.");
    } catch (const std::exception& failure) {
        RecordUnexpectedFailure(Helper::Utf8ToWide(failure.what()));
    } catch (const abi::__forced_unwind&) {
        throw; // a cancelled thread must finish unwinding
    } catch (...) {
        RecordUnexpectedFailure(u"the call failed unexpectedly.");
    }
}

Value* FunctionTemplate::GetDefaultResult() const {
    // The caller owns the returned value. Exact names are checked first, and the string-array name
    // must be matched before the general array prefix.
    const std::u16string type = GetReturnType();
    if (type == TypeNames::Bool) {
        return Value::CreateBool(false);
    }
    if (type == TypeNames::DateTime) {
        return Value::CreateDateTime(0);
    }
    if (type == TypeNames::None) {
        return Value::CreateNone();
    }
    if (type == TypeNames::Numeric) {
        return Value::CreateNumericFromInt64(0);
    }
    if (type == TypeNames::String) {
        return Value::CreateString(u"");
    }
    if (type == TypeNames::ArrayPrefix + TypeNames::String) {
        return Value::CreateStringArray({});
    }
    if (type.rfind(TypeNames::ArrayPrefix, 0) == 0) {
        return Value::CreateArray({}, type);
    }
    // The object and handle prefixes are searched anywhere in the name, not only at its start.
    bool isObject = type.find(TypeNames::ObjectPrefix) != std::u16string::npos;
    if (isObject || type.find(TypeNames::HandlePrefix) != std::u16string::npos) {
        std::vector<std::u16string> pieces;
        SplitBySeparator(u":", type, pieces);
        // For "handle:Xml:XmlNode" the pieces are "handle", "Xml" and "XmlNode". Empty runs are
        // dropped, so "handle::XmlNode" gives 2 pieces and no placeholder.
        if (pieces.size() != 3) {
            return nullptr;
        }
        return isObject ? Value::CreateObject(pieces[1], pieces[2])
                        : Value::CreateHandle(pieces[1], pieces[2], nullptr);
    }
    return nullptr;
}

const std::string& FunctionTemplate::TraceText() const {
    // call_once builds the text once even when several threads ask at the same time; later calls
    // return the cached string.
    std::call_once(traceTextMade_, [this] { ownTraceText_ = Helper::WideToUtf8(DescribeSignature()); });
    return ownTraceText_;
}

std::u16string FunctionTemplate::DescribeSignature() const {
    std::u16string text = GetReturnType() + u" = " + GetNamespace() + u"." + GetName() + u"(";
    std::vector<std::u16string> names = GetParameterNames();
    std::vector<std::u16string> types = GetParameterTypes();
    // If the name and type lists differ in length, the listing stops at the shorter one.
    for (size_t i = 0; i < names.size() && i < types.size(); ++i) {
        if (i > 0) {
            text += u", ";
        }
        text += names[i] + u" As " + types[i];
    }
    return text + u")";
}

void SplitBySeparator(const std::u16string& separators, const std::u16string& text,
                      std::vector<std::u16string>& pieces) {
    // The pieces are counted first, so that the list is made once at its size: growing it moves
    // every piece made so far, which took as long as the split itself for a long text of words.
    size_t count = 0;
    ForEachRunBetween(separators, text, [&count](size_t, size_t) { ++count; });
    // The reservation is added to the current size because pieces are appended, not replacing what
    // is there.
    pieces.reserve(pieces.size() + count);
    ForEachRunBetween(separators, text,
                      [&](size_t start, size_t length) { pieces.push_back(text.substr(start, length)); });
}

} // namespace Larkwheel
