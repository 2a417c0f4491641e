/*
 * Finds the running program's files by turning platform module paths into UTF-16 text. The folder
 * and the code module's name are both built on GetModuleFileName, which names the executable when
 * given null.
 */
#include "helpers/ModuleFiles.h"

#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/processes/ModulePaths.h"

namespace Larkwheel::Helper {

std::u16string GetModuleFolder() {
    std::u16string executable = GetModuleFileName();
    size_t separator = executable.rfind(kPathSeparator);
    // Keeping separator + 1 characters leaves the final separator in place: "/opt/app/tool" gives
    // "/opt/app/".
    return separator == std::u16string::npos ? std::u16string() : executable.substr(0, separator + 1);
}

std::u16string GetModuleFileName(ModuleHandle module) {
    return Utf8ToWide(module == nullptr ? Platform::GetExecutablePath() : Platform::GetModulePathOf(module));
}

std::u16string GetCodeModuleFileName() {
    // The address of this very function names whichever module holds the helper code.
    std::u16string name = GetModuleFileName(reinterpret_cast<ModuleHandle>(&GetCodeModuleFileName));
    return name.empty() ? GetModuleFileName() : name;
}

} // namespace Larkwheel::Helper
