#include "app/editor/MakeExe.h"

#include "helpers/ErrorText.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/FileCopy.h"
#include "platform/FileDelete.h"
#include "platform/LoadedLibraries.h"
#include "platform/MessageBox.h"
#include "platform/ResourceFile.h"

#include <algorithm>

using namespace Larkwheel::Helper;

namespace {

constexpr uint16_t kScriptResourceId = 130;
constexpr uint16_t kScriptLanguage = 1033;

std::string LibrarySource(const std::u16string& appFolder, const std::u16string& name) {
    std::u16string besideProgram = appFolder + name;
    if (FileExists(besideProgram)) {
        return WideToUtf8(besideProgram);
    }
    return Platform::LoadedLibraryPath(WideToUtf8(name));
}

bool CopyLibrary(const std::u16string& appFolder, const std::u16string& name,
                 const std::u16string& destFolder) {
    std::string source = LibrarySource(appFolder, name);
    return !source.empty() &&
           Platform::CopyFile(source, WideToUtf8(destFolder + name), Platform::ExistingTarget::Replace);
}

} // namespace

MakeExeReport BuildMakeExeReport(const std::map<std::u16string, bool>& copies) {
    MakeExeReport report{u"EXE built successfully.", Platform::MB_ICONINFORMATION};
    if (copies.empty()) {
        return report;
    }
    size_t failures =
        std::count_if(copies.begin(), copies.end(), [](const auto& copy) { return !copy.second; });
    if (copies.size() == 1) {
        report.text += u"\r\n\r\nThere is a dependency DLL required by the generated EXE,";
        report.text += failures ? u"\r\nbut copying to the destination folder failed."
                                : u"\r\nwhich was copied to the destination folder.";
        report.text += u"\r\n\r\nPlease make sure to distribute it together with the EXE.";
    } else {
        report.text += u"\r\n\r\nThere are dependency DLLs required by the generated EXE,";
        if (failures == copies.size()) {
            report.text += u"\r\nbut copying them to the destination folder failed.";
        } else if (failures > 0) {
            report.text += u"\r\nbut copying them to the destination folder failed for some.";
        } else {
            report.text += u"\r\nwhich were copied to the destination folder.";
        }
        report.text += u"\r\n\r\nPlease make sure to distribute them together with the EXE.";
    }
    if (failures > 0) {
        report.icon = Platform::MB_ICONWARNING;
    }
    for (const auto& [name, copied] : copies) {
        report.text += u"\r\nFile '" + name + u"'" + (copied ? u" copied" : u" failed to copy");
    }
    return report;
}

MakeExeReport MakeExecutable(const std::u16string& script, const std::set<std::u16string>& libraries,
                             const std::u16string& appFolder, const std::u16string& exePath) {
    const std::u16string runner = appFolder + u"vantrell.bin";
    const std::u16string destFolder = AddTrailingBackslash(GetParentFolder(exePath));
    if (!Platform::CopyFile(WideToUtf8(runner), WideToUtf8(exePath), Platform::ExistingTarget::Replace)) {
        return {u"Failed to make an EXE: " + GetLastErrorText(), Platform::MB_ICONERROR};
    }
    std::string data = WideToUtf8(script);
    data.push_back('\0'); // the NUL that ends the text is part of the resource
    Platform::Resource resource{Platform::ResourceId(u"LARKWHEEL"), Platform::ResourceId(kScriptResourceId),
                                kScriptLanguage, data};
    if (!Platform::ReplaceResources(WideToUtf8(exePath), {resource})) {
        // A runner left under the chosen name would run its placeholder script instead of this one.
        Platform::DeleteFile(WideToUtf8(exePath));
        return {u"Failed to make an EXE.", Platform::MB_ICONERROR};
    }
    std::map<std::u16string, bool> copies;
    for (const std::u16string& library : libraries) {
        copies[library] = CopyLibrary(appFolder, library, destFolder);
    }
    return BuildMakeExeReport(copies);
}
