#pragma once

#include "interpreter/Parser.h"

namespace Larkwheel {

// The parser of the Larkwheel language: registers the token prototypes once per process and
// answers the editor's lookups of functions and properties.
class LarkwheelParser : public Parser {
public:
    LarkwheelParser();

    FunctionTemplate* FindFunction(const std::u16string& space, const std::u16string& name) override;
    // The functions of the namespace spelled as registered, in the order of their lower-case keys.
    std::vector<std::u16string> ListFunctionNames(const std::u16string& space) override;
    std::vector<std::u16string> ListPropertyNames(const std::u16string& space,
                                                  const std::u16string& className) override;
};

} // namespace Larkwheel
