/*
 * Implements the Email script functions. The two create functions fill an SmtpAccount from their
 * arguments and wrap a newly connected SmtpClient in a handle value. DestroySmtpClient closes that
 * client and releases the handle. SendEmail copies an EmailMessage object's properties into an
 * EmailContent, composes it and sends it through the handle's client. Library and network
 * exceptions reach the script through RethrowAsScriptError.
 */
#include "library/email/EmailFunctions.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "library/common/NetworkConnection.h"
#include "library/common/ScriptErrors.h"
#include "library/email/SmtpClientHandleObject.h"

#include <exception>

namespace Larkwheel::Library::Email {

namespace {

constexpr uint16_t kDefaultSmtpPort = 25;

// Opens the session and wraps it in a new handle value.
Value* OpenSmtpHandle(const SmtpAccount& account) {
    // Time-outs are read from the environment anew each time a client is opened.
    auto client = std::make_unique<SmtpClient>(account, Network::NetworkTimeouts::FromEnvironment());
    return Value::CreateHandle(u"Email", u"SmtpClient", new SmtpClientHandleObject(std::move(client)));
}

std::string PropertyUtf8(const Value& message, const std::u16string& name) {
    const Value* property = message.GetProperty(name);
    // A property that was never set reads as an empty string.
    return property ? Helper::WideToUtf8(property->GetText()) : std::string();
}

} // namespace

void CreateSmtpClient::Run() {
    try {
        SmtpAccount account;
        account.host = Helper::WideToUtf8(RequireNamedArgument(*this, 1, u"MailHost").GetText());
        account.port = PortArgument(*this, 2, kDefaultSmtpPort);
        account.user = OptionalUtf8Argument(*this, 3);
        account.password = OptionalUtf8Argument(*this, 4);
        account.security = SmtpSecurity::None;
        SetResult(OpenSmtpHandle(account));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void CreateSecureSmtpClient::Run() {
    try {
        const Value& host = RequireNamedArgument(*this, 1, u"MailHost");
        // Port is required here and must be numeric, so the default of 0 passed to PortArgument
        // below is not used in place of a missing port.
        RequireNamedArgument(*this, 2, u"Port", TypeNames::Numeric);
        const int64_t security =
            RequireNamedArgument(*this, 3, u"SecureConnectionType", TypeNames::Numeric).ToInt64();
        SmtpAccount account;
        account.host = Helper::WideToUtf8(host.GetText());
        account.port = PortArgument(*this, 2, 0);
        // Only 1 and 2 pass; 0, which means plain SMTP, is refused here, and the cast below
        // happens only after this check.
        if (security != static_cast<int64_t>(SmtpSecurity::Ssl) &&
            security != static_cast<int64_t>(SmtpSecurity::StartTls))
            ThrowFunctionError(*this, u"invalid argument 'SecureConnectionType'.");
        account.security = static_cast<SmtpSecurity>(security);
        account.user = OptionalUtf8Argument(*this, 4);
        account.password = OptionalUtf8Argument(*this, 5);
        SetResult(OpenSmtpHandle(account));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void DestroySmtpClient::Run() {
    SmtpClient& client = *RequireHandle<SmtpClientHandleObject>(*this, 1).Get();
    // The QUIT failure is held until the handle has been released, so the failure is reported only
    // after the release.
    std::exception_ptr quitFailure;
    try {
        client.Close();
    } catch (...) {
        quitFailure = std::current_exception();
    }
    GetArgument(1)->ReleaseHandle(); // also after a failed QUIT: the connection is gone either way
    if (quitFailure) {
        try {
            std::rethrow_exception(quitFailure);
        } catch (...) {
            RethrowAsScriptError();
        }
    }
}

void CreateEmailMessage::Run() {
    SetResult(Value::CreateObject(u"Email", u"EmailMessage"));
}

void SendEmail::Run() {
    // The result is false first, so any throw below leaves false as the result.
    SetBoolResult(false);
    const Value& message = RequireNamedArgument(*this, 1, u"EmailMessage");
    SmtpClient& client = *RequireHandle<SmtpClientHandleObject>(*this, 2).Get();

    EmailContent content;
    // The properties are looked up by lower-case names.
    content.subject = PropertyUtf8(message, u"subject");
    content.body = PropertyUtf8(message, u"messagebody");
    const Value* html = message.GetProperty(u"htmlcontent");
    content.html = html != nullptr && html->ToBool();
    content.from = PropertyUtf8(message, u"fromemailaddress");
    content.to = PropertyUtf8(message, u"toemailaddress");
    // This check is outside the try, so the exception is not passed through RethrowAsScriptError.
    if (content.subject.empty())
        throw Helper::Exception(u"SendEmail failed, EmailMessage is missing the 'Subject' property.");

    try {
        client.Send(ComposeEmail(content));
    } catch (...) {
        RethrowAsScriptError();
    }
    SetBoolResult(true);
}

} // namespace Larkwheel::Library::Email
