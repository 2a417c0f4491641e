#include "library/common/Arguments.h"

#include "helpers/Exception.h"

#include <string>

namespace Larkwheel::Library {

namespace {

std::u16string PositionText(size_t position) {
    std::string digits = std::to_string(position);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::u16string MessagePrefix(const FunctionTemplate& function) {
    return function.GetNamespace() + u"." + function.GetName() + u": ";
}

void ThrowFunctionError(const FunctionTemplate& function, std::u16string_view text) {
    throw Helper::Exception(MessagePrefix(function) + std::u16string(text));
}

Value& RequireArgument(const FunctionTemplate& function, size_t position, MissingArgumentWording wording) {
    if (Value* argument = function.GetArgument(position)) {
        return *argument;
    }
    switch (wording) {
    case MissingArgumentWording::Position:
        ThrowFunctionError(function, u"missing input argument " + PositionText(position) + u".");
    case MissingArgumentWording::PositionWithoutBlank:
        ThrowFunctionError(function, u"missing input argument" + PositionText(position) + u".");
    case MissingArgumentWording::NoPosition:
        break;
    }
    ThrowFunctionError(function, u"missing input argument.");
}

Value& RequireNamedArgument(const FunctionTemplate& function, size_t position, std::u16string_view name) {
    if (Value* argument = function.GetArgument(position)) {
        return *argument;
    }
    ThrowFunctionError(function, u"missing input argument '" + std::u16string(name) + u"'.");
}

void ThrowHandleArgumentError(const FunctionTemplate& function, size_t position,
                              HandleArgumentWording wording) {
    std::vector<std::u16string> types = function.GetParameterTypes();
    std::u16string type = position >= 1 && position <= types.size() ? types[position - 1] : u"handle:";
    std::u16string opening = wording == HandleArgumentWording::Missing
                                 ? u"missing input argument '"
                                 : u"missing or invalid input argument '";
    ThrowFunctionError(function, opening + type + u"'.");
}

} // namespace Larkwheel::Library
