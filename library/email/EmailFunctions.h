#pragma once

#include "helpers/TextConversion.h"
#include "library/common/FamilyModules.h"

#include <openssl/opensslv.h>
#include <string>
#include <vector>

// The script family "Email": SMTP client handles and e-mail message objects.
namespace Larkwheel::Library::Email {

template <typename Self>
class EmailFunction : public ModuleFunction<Self, FunctionFamily::Email> {
public:
    std::u16string GetNamespace() const override { return u"Email"; }
};

// Email.CreateSmtpClient(MailHost, [Port], [UserName], [Password]): plain SMTP, port 25 by default.
class CreateSmtpClient : public EmailFunction<CreateSmtpClient> {
public:
    void Run();
    std::u16string GetName() const override { return u"CreateSmtpClient"; }
    std::u16string GetReturnType() const override { return u"handle:Email:SmtpClient"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"string", u"numeric", u"string", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"MailHost", u"[Port]", u"[UserName]", u"[Password]"};
    }
    int32_t GetRequiredParameterCount() const override { return 1; }
};

// Email.CreateSecureSmtpClient(MailHost, Port, SecureConnectionType, [UserName], [Password]):
// SMTPS (SECURE_SSL = 1) or STARTTLS (SECURE_TLS = 2), the server's certificate checked.
class CreateSecureSmtpClient : public EmailFunction<CreateSecureSmtpClient> {
public:
    void Run();
    std::u16string GetName() const override { return u"CreateSecureSmtpClient"; }
    std::u16string GetReturnType() const override { return u"handle:Email:SmtpClient"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"string", u"numeric", u"numeric", u"string", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"MailHost", u"Port", u"SecureConnectionType", u"[UserName]", u"[Password]"};
    }
    int32_t GetRequiredParameterCount() const override { return 3; }
    // The family's module and the TLS library's shared libraries, which a stand-alone executable
    // carries beside itself. Defined here, where the program's registration reads it, and not with
    // the bodies in the family's module.
    std::vector<std::u16string> GetDependencyDlls() const override {
        const std::u16string version = Helper::IntToWString(OPENSSL_SHLIB_VERSION);
        std::vector<std::u16string> libraries = EmailFunction::GetDependencyDlls();
        libraries.push_back(u"libcrypto.so." + version);
        libraries.push_back(u"libssl.so." + version);
        return libraries;
    }
};

// Email.DestroySmtpClient(SmtpClient): QUIT, then the handle is released (also when QUIT fails).
class DestroySmtpClient : public EmailFunction<DestroySmtpClient> {
public:
    void Run();
    std::u16string GetName() const override { return u"DestroySmtpClient"; }
    std::u16string GetReturnType() const override { return u"none"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"handle:Email:SmtpClient"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"SmtpClient"}; }
};

// Email.CreateEmailMessage(): a new EmailMessage object without properties.
class CreateEmailMessage : public EmailFunction<CreateEmailMessage> {
public:
    void Run();
    std::u16string GetName() const override { return u"CreateEmailMessage"; }
    std::u16string GetReturnType() const override { return u"object:Email:EmailMessage"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {}; }
    std::vector<std::u16string> GetParameterNames() const override { return {}; }
};

// Email.SendEmail(EmailMessage, SmtpClient): true when the server took the message.
class SendEmail : public EmailFunction<SendEmail> {
public:
    void Run();
    std::u16string GetName() const override { return u"SendEmail"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"object:Email:EmailMessage", u"handle:Email:SmtpClient"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"EmailMessage", u"SmtpClient"};
    }
};

} // namespace Larkwheel::Library::Email
