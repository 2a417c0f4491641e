#include "library/email/EmailFamily.h"

#include "helpers/TextConversion.h"
#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/PropertyRegistry.h"
#include "library/email/EmailFunctions.h"
#include "library/email/EmailMessageProperties.h"

#include <openssl/opensslv.h>

namespace Larkwheel::Library::Email {

namespace {

void RegisterFunctions() {
    FunctionTemplateInstance<CreateSmtpClient>();
    FunctionTemplateInstance<CreateSecureSmtpClient>();
    FunctionTemplateInstance<DestroySmtpClient>();
    FunctionTemplateInstance<CreateEmailMessage>();
    FunctionTemplateInstance<SendEmail>();
}

void RegisterProperties() {
    using namespace Classes::EmailMessage;
    PropertyTemplateInstance<Subject>();
    PropertyTemplateInstance<MessageBody>();
    PropertyTemplateInstance<HtmlContent>();
    PropertyTemplateInstance<FromEmailAddress>();
    PropertyTemplateInstance<ToEmailAddress>();
}

} // namespace

// Part of the registration (Make an EXE and the help read it), not of the body in the module.
std::vector<std::u16string> CreateSecureSmtpClient::GetDependencyDlls() const {
    const std::u16string version = Helper::IntToWString(OPENSSL_SHLIB_VERSION);
    std::vector<std::u16string> libraries = EmailFunction::GetDependencyDlls();
    libraries.push_back(u"libcrypto.so." + version);
    libraries.push_back(u"libssl.so." + version);
    return libraries;
}

void InstallEmailFamily() {
    InstallFunctionRegistration(FunctionFamily::Email, &RegisterFunctions);
    InstallPropertyRegistration(FunctionFamily::Email, &RegisterProperties);
}

} // namespace Larkwheel::Library::Email
