#pragma once

#include <Poco/Net/MailMessage.h>

#include <memory>
#include <string>
#include <vector>

namespace Larkwheel::Library::Email {

// What a script's message says, all texts UTF-8.
struct EmailContent {
    std::string subject;
    std::string body;
    bool html = false;
    std::string from; // "address" or "Display Name <address>"
    std::string to;   // one recipient, the same two forms; the whole text is one address
    std::vector<std::string> attachmentFiles; // local paths, attached in order under their file names
};

// A MIME message ready to send, and the recipients of its envelope (RCPT TO).
struct ComposedEmail {
    std::unique_ptr<Poco::Net::MailMessage> message;
    std::vector<std::string> envelopeRecipients;
};

// Builds the message: UTF-8 text (quoted-printable, charset declared), non-ASCII subject, display
// names and attachment names as RFC 2047 encoded words, attachments in Base64. A line break in
// the subject, an address or an attachment name is refused (Poco::InvalidArgumentException): it
// would let the text add header lines or SMTP commands of its own. An attachment that cannot be
// opened throws Poco::FileException.
ComposedEmail ComposeEmail(const EmailContent& content);

} // namespace Larkwheel::Library::Email
