/*
 * Implements the argument readers and error throwers shared by the built-in functions. Each reader
 * fetches an argument by its 1-based position through FunctionTemplate::GetArgument, then converts
 * it, falls back to a default, or throws. Every throw goes through ThrowFunctionError, which puts
 * the function's message prefix in front of the text. The missing-argument messages differ only in
 * wording, and the caller picks the wording with an enum.
 */
#include "library/common/Arguments.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"

#include <string>

namespace Larkwheel::Library {

namespace {

// The digits are ASCII, so widening each char to char16_t is exact: position 12 becomes the text
// 12.
std::u16string PositionText(size_t position) {
    std::string digits = std::to_string(position);
    return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void ThrowMissingAtPosition(const FunctionTemplate& function, size_t position) {
    ThrowFunctionError(function, u"missing input argument " + PositionText(position) + u".");
}

} // namespace

void ThrowFunctionError(const FunctionTemplate& function, std::u16string_view text) {
    throw Helper::Exception(function.MessagePrefix() + std::u16string(text));
}

Value& RequireArgument(const FunctionTemplate& function, size_t position, MissingArgumentWording wording) {
    if (Value* argument = function.GetArgument(position)) {
        return *argument;
    }
    switch (wording) {
    case MissingArgumentWording::Position:
        // ThrowMissingAtPosition never returns, so this case needs no break; the same holds for
        // the next case.
        ThrowMissingAtPosition(function, position);
    case MissingArgumentWording::PositionWithoutBlank:
        ThrowFunctionError(function, u"missing input argument" + PositionText(position) + u".");
    case MissingArgumentWording::NoPosition:
        break;
    }
    // Reached for NoPosition, and also for any wording value outside the enum.
    ThrowFunctionError(function, u"missing input argument.");
}

const std::u16string& RequiredText(const FunctionTemplate& function, size_t position) {
    return RequireArgument(function, position).Text();
}

Value& RequireNamedArgument(const FunctionTemplate& function, size_t position, std::u16string_view name,
                            std::u16string_view type) {
    Value* argument = function.GetArgument(position);
    if (argument == nullptr || (!type.empty() && argument->Type() != type)) {
        ThrowMissingNamedArgument(function, name);
    }
    return *argument;
}

void ThrowMissingNamedArgument(const FunctionTemplate& function, std::u16string_view name) {
    ThrowFunctionError(function, u"missing input argument '" + std::u16string(name) + u"'.");
}

bool OptionalFlag(const FunctionTemplate& function, size_t position) {
    const Value* argument = function.GetArgument(position);
    return argument != nullptr && argument->ToBool();
}

std::string OptionalUtf8Argument(const FunctionTemplate& function, size_t position) {
    const Value* argument = function.GetArgument(position);
    return argument ? Helper::WideToUtf8(argument->GetText()) : std::string();
}

uint16_t PortArgument(const FunctionTemplate& function, size_t position, uint16_t absent) {
    const Value* argument = function.GetArgument(position);
    // The 64-bit number is truncated to 16 bits, so 65537 gives port 1 and -1 gives 65535.
    return argument ? static_cast<uint16_t>(argument->ToInt64()) : absent;
}

void ThrowHandleArgumentError(const FunctionTemplate& function, size_t position,
                              HandleArgumentWording wording) {
    if (wording == HandleArgumentWording::Position) {
        // The Position wording uses the numbered message and never reads the parameter types.
        ThrowMissingAtPosition(function, position);
    }
    std::vector<std::u16string> types = function.GetParameterTypes();
    // Falls back to the bare handle: text when the position is 0 or lies beyond the declared
    // parameters, for example position 3 of a function with two parameters.
    std::u16string type = position >= 1 && position <= types.size() ? types[position - 1] : u"handle:";
    std::u16string opening = wording == HandleArgumentWording::Missing
                                 ? u"missing input argument '"
                                 : u"missing or invalid input argument '";
    ThrowFunctionError(function, opening + type + u"'.");
}

} // namespace Larkwheel::Library
