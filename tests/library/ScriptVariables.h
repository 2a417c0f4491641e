#pragma once

#include "interpreter/Parser.h"
#include "interpreter/Value.h"

#include <string>

// "<type> <text>" of a script's variable after a run; "<unset>" when the script never set it.
inline std::u16string VariableText(const Larkwheel::Parser& parser, const std::u16string& name) {
    const Larkwheel::Value* value = parser.variables.Get(name, u"");
    return value ? value->Type() + u" " + value->GetText() : u"<unset>";
}
