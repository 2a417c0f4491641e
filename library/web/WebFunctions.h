#pragma once

#include "library/common/FamilyModules.h"

#include <string>
#include <vector>

// The script family "Web".
namespace Larkwheel::Library::Web {

// Web.GetPage(PageUrl): the body of one GET of the URL, when the server answers 200.
class GetPage : public ModuleFunction<GetPage, FunctionFamily::Web> {
public:
    void Run();
    std::u16string GetNamespace() const override { return u"Web"; }
    std::u16string GetName() const override { return u"GetPage"; }
    std::u16string GetReturnType() const override { return u"string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"PageUrl"}; }
};

} // namespace Larkwheel::Library::Web
