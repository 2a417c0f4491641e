#include "app/editor/MakeExe.h"

#include "helpers/ErrorText.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "library/common/FamilyModules.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/files/FileCopy.h"
#include "platform/files/FileDelete.h"
#include "platform/processes/ExaminedCode.h"
#include "platform/processes/LoadedLibraries.h"
#include "platform/settings/ResourceFile.h"

#include <algorithm>

using namespace Larkwheel::Helper;

namespace {

constexpr uint16_t kScriptResourceId = 130;
constexpr uint16_t kScriptLanguage = 1033;

// The file of code at `source`, examined to be copied to run as the user, and copied from that
// examination's open file; a refused one is not copied, and `refusal` names the file and the reason.
Platform::ExaminedCode ExaminedSource(const std::string& source, std::u16string& refusal) {
    std::string why;
    Platform::ExaminedCode code = Platform::ExaminedCode::Open(source, why);
    refusal = Utf8ToWide(why);
    return code;
}

// The files a made program needs beside it: those the script's functions declare (a family's module,
// the libraries of a call) and, for each module among them, the libraries the module lists: file
// name -> where the build found it ("" when only the name is known).
std::map<std::u16string, std::string> FilesBesideProgram(const std::set<std::u16string>& declared,
                                                         const std::u16string& appFolder) {
    std::map<std::u16string, std::string> files;
    for (const std::u16string& name : declared) {
        files.emplace(name, std::string());
        // What a module another account could have put there lists is not read: it is not copied.
        std::u16string refusal;
        const Platform::ExaminedCode module = ExaminedSource(WideToUtf8(appFolder + name), refusal);
        if (!module.IsOpen()) {
            continue;
        }
        for (const std::string& library : Larkwheel::Library::ModuleLibraries(module)) {
            files[Utf8ToWide(library.substr(library.rfind('/') + 1))] = library;
        }
    }
    return files;
}

// The application folder first, then where the build found the library, then where the running
// program loaded it from.
std::string LibrarySource(const std::u16string& appFolder, const std::u16string& name,
                          const std::string& buildPath) {
    std::u16string besideProgram = appFolder + name;
    if (FileExists(besideProgram)) {
        return WideToUtf8(besideProgram);
    }
    if (!buildPath.empty() && FileExists(Utf8ToWide(buildPath))) {
        return buildPath;
    }
    return Platform::LoadedLibraryPath(WideToUtf8(name));
}

} // namespace

MakeExeReport BuildMakeExeReport(const std::map<std::u16string, bool>& copies,
                                 const std::map<std::u16string, std::u16string>& refusals) {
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
        if (const auto refusal = refusals.find(name); !copied && refusal != refusals.end()) {
            report.text += u": " + refusal->second;
        }
    }
    return report;
}

MakeExeReport MakeExecutable(const std::u16string& script, const std::set<std::u16string>& libraries,
                             const std::u16string& appFolder, const std::u16string& exePath) {
    const std::u16string runner = appFolder + u"vantrell.bin";
    const std::u16string destFolder = AddTrailingBackslash(GetParentFolder(exePath));
    std::u16string refusal;
    const Platform::ExaminedCode examinedRunner = ExaminedSource(WideToUtf8(runner), refusal);
    if (!examinedRunner.IsOpen()) {
        return {u"Failed to make an EXE: " + refusal, Platform::MB_ICONERROR};
    }
    if (!Platform::CopyOpenFile(examinedRunner.Descriptor(), WideToUtf8(exePath),
                                Platform::ExistingTarget::Replace)) {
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
    std::map<std::u16string, std::u16string> refusals;
    for (const auto& [name, buildPath] : FilesBesideProgram(libraries, appFolder)) {
        const std::string source = LibrarySource(appFolder, name, buildPath);
        if (source.empty()) {
            copies[name] = false;
            continue;
        }
        const Platform::ExaminedCode library = ExaminedSource(source, refusal);
        copies[name] =
            library.IsOpen() && Platform::CopyOpenFile(library.Descriptor(), WideToUtf8(destFolder + name),
                                                       Platform::ExistingTarget::Replace);
        if (!library.IsOpen()) {
            refusals[name] = refusal;
        }
    }
    return BuildMakeExeReport(copies, refusals);
}
