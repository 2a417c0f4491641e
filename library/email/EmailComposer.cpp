/*
 * Turns an EmailContent into a POCO MailMessage plus the list of envelope recipients. Addresses
 * are split into display name and bare address. The subject, display names and attachment names
 * become RFC 2047 words only when they hold non-ASCII bytes. Line breaks in the subject, sender,
 * recipient or any attachment name are refused. Without attachments the body is the whole message;
 * with attachments it becomes the first part, and each file, opened during composition, follows as
 * a Base64 part.
 */
#include "library/email/EmailComposer.h"

#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "library/common/NetworkConnection.h"
#include "platform/files/FileReadStream.h"

#include <Poco/Exception.h>
#include <Poco/Net/PartSource.h>
#include <Poco/Net/StringPartSource.h>
#include <Poco/Path.h>
#include <Poco/String.h>

#include <algorithm>

namespace Larkwheel::Library::Email {

namespace {

struct Mailbox {
    std::string displayName;
    std::string address;
};

bool IsAscii(const std::string& text) {
    // Every byte of a UTF-8 multibyte sequence is 0x80 or above; the cast stops a signed char from
    // looking negative.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Encodes a header text as RFC 2047 words when it is not plain ASCII.
std::string HeaderText(const std::string& text) {
    return IsAscii(text) ? text : Poco::Net::MailMessage::encodeWord(text, "UTF-8");
}

// "Display Name <address>" (the name optionally in double quotes) or a bare address.
Mailbox ParseMailbox(const std::string& text) {
    const std::string trimmed = Poco::trim(text);
    // rfind takes the last '<', so only the final bracketed part counts as the address.
    const auto open = trimmed.rfind('<');
    // An empty text has no '<', so the npos test short-circuits before back() is reached.
    if (open == std::string::npos || trimmed.back() != '>')
        return {"", trimmed};
    std::string name = Poco::trim(trimmed.substr(0, open));
    // Quotes are stripped only when they enclose the whole name.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return {name, trimmed.substr(open + 1, trimmed.size() - open - 2)};
}

std::string FormatMailbox(const Mailbox& mailbox) {
    if (mailbox.displayName.empty())
        return mailbox.address;
    std::string name;
    // ASCII names go through MessageHeader::quote; non-ASCII names become encoded words, which are
    // written without surrounding quotes.
    if (IsAscii(mailbox.displayName))
        Poco::Net::MessageHeader::quote(mailbox.displayName, name, true);
    else
        name = HeaderText(mailbox.displayName);
    return name + " <" + mailbox.address + ">";
}

std::string MediaType(const EmailContent& content) {
    return std::string(content.html ? "text/html" : "text/plain") + "; charset=UTF-8";
}

// An attachment's content, read from a file opened once, when the message is composed. Only a
// regular file is taken: a pipe must not keep the call waiting for a writer.
class AttachedFile : public Poco::Net::PartSource {
public:
    AttachedFile(std::unique_ptr<std::istream> content, const std::string& filename)
        : Poco::Net::PartSource("application/octet-stream"), content_(std::move(content)),
          filename_(filename) {}
    std::istream& stream() override { return *content_; }
    const std::string& filename() const override { return filename_; }

private:
    std::unique_ptr<std::istream> content_;
    std::string filename_;
};

void Attach(Poco::Net::MailMessage& message, const std::string& file) {
    const std::string name = Poco::Path(file).getFileName();
    // The name is checked before the file is opened, so a refused name never opens anything.
    Network::RefuseLineBreaks(name, "The name of an attachment");
    std::unique_ptr<std::istream> content = Platform::OpenFileReadStream(file);
    // A null stream means the open failed; the system's last error text goes into the exception.
    if (content == nullptr) {
        throw Poco::FileException("Cannot attach the file '" + file + "'",
                                  Helper::WideToUtf8(Helper::GetLastErrorText()));
    }
    // The same encoded name serves as both the part name and the attachment's file name.
    message.addAttachment(HeaderText(name), new AttachedFile(std::move(content), HeaderText(name)),
                          Poco::Net::MailMessage::ENCODING_BASE64);
}

} // namespace

ComposedEmail ComposeEmail(const EmailContent& content) {
    // All three checks run before anything is built, so a refused text throws with no message
    // allocated.
    Network::RefuseLineBreaks(content.subject, "The subject");
    Network::RefuseLineBreaks(content.from, "The sender address");
    Network::RefuseLineBreaks(content.to, "The recipient address");

    ComposedEmail email{std::make_unique<Poco::Net::MailMessage>(), {}};
    Poco::Net::MailMessage& message = *email.message;
    message.setSender(FormatMailbox(ParseMailbox(content.from)));
    const Mailbox recipient = ParseMailbox(content.to);
    // The To header is written here, not by POCO, which would quote an encoded display name.
    message.set(Poco::Net::MailMessage::HEADER_TO, FormatMailbox(recipient));
    // The envelope gets only the bare address; the display name appears only in the To header.
    email.envelopeRecipients.push_back(recipient.address);
    message.setSubject(HeaderText(content.subject));
    message.set(Poco::Net::MailMessage::HEADER_MIME_VERSION, "1.0");

    // The quoted-printable encoding and declared charset are the same in both branches; only the
    // placement of the body differs.
    if (content.attachmentFiles.empty()) {
        message.setContentType(MediaType(content));
        message.setContent(content.body, Poco::Net::MailMessage::ENCODING_QUOTED_PRINTABLE);
    } else {
        message.addContent(new Poco::Net::StringPartSource(content.body, MediaType(content)),
                           Poco::Net::MailMessage::ENCODING_QUOTED_PRINTABLE);
        for (const std::string& file : content.attachmentFiles)
            Attach(message, file);
    }
    return email;
}

} // namespace Larkwheel::Library::Email
