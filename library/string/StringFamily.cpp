#include "library/string/StringFamily.h"

#include "helpers/TextConversion.h"
#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/TextCase.h"
#include "library/common/Arguments.h"
#include "library/common/LibraryFunction.h"

#include <cstdint>
#include <utility>

// Text operations on UTF-16 texts; positions and lengths count code units from 0. None of them
// touches the platform; every failure is a thrown message.
namespace Larkwheel::Library::String {

namespace {

// The Position argument of InsertAt, RemoveAt and GetAt, checked against the Input: a position
// beyond the text fails with the function's size message, a negative one with its own message.
size_t CheckedPosition(const FunctionTemplate& function, const std::u16string& input, int64_t position,
                       std::u16string_view sizeMessage) {
    if (position < 0) {
        ThrowFunctionError(function, u"the Position must not be negative.");
    }
    if (static_cast<uint64_t>(position) > input.size()) {
        ThrowFunctionError(function, sizeMessage);
    }
    return static_cast<size_t>(position);
}

// How many of `length` code units from `position` the text holds: none for a length of 0 or less,
// at most the rest of the text.
size_t RunLength(const std::u16string& input, size_t position, int64_t length) {
    if (length <= 0) {
        return 0;
    }
    size_t available = input.size() - position;
    return static_cast<uint64_t>(length) < available ? static_cast<size_t>(length) : available;
}

} // namespace

template <typename Self>
class StringFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"String"; }
    // Every String function reads its arguments' texts and numbers and changes none of them.
    bool OnlyReadsArguments() const override { return true; }
};

// String.Contains(SearchIn, Value) -> bool: whether Value occurs in SearchIn (case-sensitive).
class Contains : public StringFunction<Contains> {
public:
    std::u16string GetName() const override { return u"Contains"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"SearchIn", u"Value"}; }
    void Execute() override {
        const std::u16string& searchIn = RequiredText(*this, 1);
        const std::u16string& value = RequiredText(*this, 2);
        SetBoolResult(searchIn.find(value) != std::u16string::npos);
    }
};

// String.Find(SearchIn, Value, [StartPos]) -> numeric: the first position of Value at or after
// StartPos, -1 when there is none.
class Find : public StringFunction<Find> {
public:
    std::u16string GetName() const override { return u"Find"; }
    std::u16string GetReturnType() const override { return TypeNames::Numeric; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::String, TypeNames::Numeric};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SearchIn", u"Value", u"[StartPos]"};
    }
    int32_t GetRequiredParameterCount() const override { return 2; }
    void Execute() override {
        const std::u16string& searchIn = RequiredText(*this, 1);
        const std::u16string& value = RequiredText(*this, 2);
        // The low 32 bits serve as an unsigned index, so a negative StartPos lies beyond every text.
        uint32_t start = 0;
        if (const Value* startPos = GetArgument(3)) {
            start = static_cast<uint32_t>(startPos->ToInt64());
        }
        size_t found = searchIn.find(value, start);
        SetNumericResult(found == std::u16string::npos ? -1 : static_cast<int64_t>(found));
    }
};

// String.Trim(Input) -> string: Input without leading and trailing blanks and tabs.
class Trim : public StringFunction<Trim> {
public:
    std::u16string GetName() const override { return u"Trim"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::String}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Input"}; }
    void Execute() override {
        const std::u16string input = RequireArgument(*this, 1, MissingArgumentWording::NoPosition).GetText();
        SetResult(Value::CreateString(Helper::TrimChars(input, u" \t")));
    }
};

// String.Replace(Input, OldString, NewString) -> string: every occurrence of OldString, matched
// without regard to case, replaced by NewString.
class Replace : public StringFunction<Replace> {
public:
    std::u16string GetName() const override { return u"Replace"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::String, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"Input", u"OldString", u"NewString"};
    }
    void Execute() override {
        const std::u16string& input = RequiredText(*this, 1);
        const std::u16string& oldString = RequiredText(*this, 2);
        const std::u16string& newString = RequiredText(*this, 3);
        SetStringResult(ReplaceAllNoCase(input, oldString, newString));
    }
};

// String.ToLower(Input) and String.ToUpper(Input) -> string: Input with its letters in one case.
template <typename Self, std::u16string (*convert)(std::u16string_view)>
class CaseFunction : public StringFunction<Self> {
public:
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::String}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Input"}; }
    void Execute() override { this->SetStringResult(convert(RequiredText(*this, 1))); }
};

class ToLower : public CaseFunction<ToLower, &ToLowerCopy> {
public:
    std::u16string GetName() const override { return u"ToLower"; }
};

class ToUpper : public CaseFunction<ToUpper, &ToUpperCopy> {
public:
    std::u16string GetName() const override { return u"ToUpper"; }
};

// String.Length(Input) -> numeric: the number of code units, as a plain integer whatever its size.
class Length : public StringFunction<Length> {
public:
    std::u16string GetName() const override { return u"Length"; }
    std::u16string GetReturnType() const override { return TypeNames::Numeric; }
    std::vector<std::u16string> GetParameterTypes() const override { return {TypeNames::String}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Input"}; }
    void Execute() override {
        const std::u16string& input = RequiredText(*this, 1);
        SetNumericResult(static_cast<int64_t>(input.size()));
    }
};

// String.Split(Input, Separators) -> array:string: the non-empty pieces between separator characters.
class Split : public StringFunction<Split> {
public:
    std::u16string GetName() const override { return u"Split"; }
    std::u16string GetReturnType() const override { return TypeNames::ArrayPrefix + TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Input", u"Separators"}; }
    void Execute() override {
        const std::u16string& input = RequiredText(*this, 1);
        const std::u16string& separators = RequiredText(*this, 2);
        // Side by side: a long text of words would otherwise take a value per word.
        SetResult(Value::CreatePackedStringArray(PackedTexts::Split(separators, input)));
    }
};

// String.InsertAt(Input, Position, Value) -> string: Value inserted before the code unit at Position.
class InsertAt : public StringFunction<InsertAt> {
public:
    std::u16string GetName() const override { return u"InsertAt"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::Numeric, TypeNames::String};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"Input", u"Position", u"Value"};
    }
    void Execute() override {
        std::u16string input = RequiredText(*this, 1);
        const int64_t position = RequireArgument(*this, 2).ToInt64();
        const std::u16string& value = RequiredText(*this, 3);
        size_t at = CheckedPosition(*this, input, position,
                                    u"size of the Input string is less than the insert Position.");
        SetStringResult(input.insert(at, value));
    }
};

// String.RemoveAt(Input, Position, Length) and String.GetAt(Input, Position, Length) -> string: the
// run of Length code units from Position (fewer when Input ends first, none for a Length of 0 or
// less) taken out of Input, or taken from it. A Position beyond Input fails with the function's
// size message.
template <typename Self>
class RunFunction : public StringFunction<Self> {
public:
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {TypeNames::String, TypeNames::Numeric, TypeNames::Numeric};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"Input", u"Position", u"Length"};
    }
    void Execute() override {
        const std::u16string& input = RequiredText(*this, 1);
        const int64_t position = RequireArgument(*this, 2).ToInt64();
        const int64_t length = RequireArgument(*this, 3).ToInt64();
        size_t start = CheckedPosition(*this, input, position, Self::kSizeMessage);
        this->SetStringResult(Self::Apply(input, start, RunLength(input, start, length)));
    }
};

// Input without the run; a run that reaches the end removes everything from Position on.
class RemoveAt : public RunFunction<RemoveAt> {
public:
    static constexpr std::u16string_view kSizeMessage =
        u"size of the Input string is less than the insert Position.";
    std::u16string GetName() const override { return u"RemoveAt"; }
    static std::u16string Apply(std::u16string input, size_t start, size_t count) {
        return input.erase(start, count);
    }
};

// The run itself.
class GetAt : public RunFunction<GetAt> {
public:
    static constexpr std::u16string_view kSizeMessage =
        u"size of the Input string is less than the get Position.";
    std::u16string GetName() const override { return u"GetAt"; }
    static std::u16string Apply(const std::u16string& input, size_t start, size_t count) {
        return input.substr(start, count);
    }
};

void InstallStringFamily() {
    InstallFunctionRegistration(FunctionFamily::String, [] {
        FunctionTemplateInstance<Contains>();
        FunctionTemplateInstance<Find>();
        FunctionTemplateInstance<Trim>();
        FunctionTemplateInstance<Replace>();
        FunctionTemplateInstance<ToLower>();
        FunctionTemplateInstance<ToUpper>();
        FunctionTemplateInstance<Length>();
        FunctionTemplateInstance<Split>();
        FunctionTemplateInstance<InsertAt>();
        FunctionTemplateInstance<RemoveAt>();
        FunctionTemplateInstance<GetAt>();
    });
}

} // namespace Larkwheel::Library::String
