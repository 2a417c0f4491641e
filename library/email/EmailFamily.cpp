/*
 * Hands the Email family's two registration callbacks to the installers under
 * FunctionFamily::Email. One callback instantiates the five function templates and the other the
 * five EmailMessage property templates. Only function pointers are passed here, so no template is
 * instantiated until an installer's caller invokes the callbacks.
 */
#include "library/email/EmailFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/PropertyRegistry.h"
#include "library/email/EmailFunctions.h"
#include "library/email/EmailMessageProperties.h"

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

void InstallEmailFamily() {
    InstallFunctionRegistration(FunctionFamily::Email, &RegisterFunctions);
    InstallPropertyRegistration(FunctionFamily::Email, &RegisterProperties);
}

} // namespace Larkwheel::Library::Email
