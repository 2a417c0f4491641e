#pragma once

#include <array>
#include <cstddef>

namespace Larkwheel {

// The families of built-in functions in their fixed registration order.
enum class FunctionFamily {
    Error,
    String,
    DateTime,
    Folder,
    File,
    Email,
    Ftp,
    Handle,
    MessageBox,
    System,
    Web,
    Xml,
    Zip,
};

struct FunctionFamilyEntry {
    FunctionFamily family;
    const char16_t* scriptNamespace;
    int functionCount;
};

// The registration list: 89 functions in 13 families. Each family registers its own functions, in
// its own fixed order, with one Larkwheel::FunctionTemplateInstance<T> per function.
inline constexpr std::array<FunctionFamilyEntry, 13> kFunctionFamilies = {{
    {FunctionFamily::Error, u"Error", 3},
    {FunctionFamily::String, u"String", 11},
    {FunctionFamily::DateTime, u"DateTime", 8},
    {FunctionFamily::Folder, u"Folder", 10},
    {FunctionFamily::File, u"File", 13},
    {FunctionFamily::Email, u"Email", 5},
    {FunctionFamily::Ftp, u"Ftp", 7},
    {FunctionFamily::Handle, u"Handle", 1},
    {FunctionFamily::MessageBox, u"MessageBox", 4},
    {FunctionFamily::System, u"System", 4},
    {FunctionFamily::Web, u"Web", 1},
    {FunctionFamily::Xml, u"Xml", 15},
    {FunctionFamily::Zip, u"Zip", 7},
}};

using FamilyRegistration = void (*)();

// A family's library installs the routines that register its functions (and, for a family with
// object classes, its properties). The program installs every family before the first parser is
// built: the registries run the installed routines once, on their first use, in list order.
void InstallFunctionRegistration(FunctionFamily family, FamilyRegistration registerFunctions);
void InstallPropertyRegistration(FunctionFamily family, FamilyRegistration registerProperties);

// Run by FunctionRegistry::Instance and PropertyRegistry::Instance on their first use.
void RunFunctionRegistrations();
void RunPropertyRegistrations();

} // namespace Larkwheel
