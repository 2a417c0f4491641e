/*
 * Builds one script per module-loaded family and later checks, from files and peer records, that
 * each script did its work. The work folder and the SMTP, FTP and web peers are constructed before
 * the constructor body runs, so the scripts can embed their ports, credentials and paths.
 * CheckEffect maps each family name to one expected effect and reports an empty string on success.
 */
#include "peers/FamilyScripts.h"

#include "support/FileBytes.h"

namespace Larkwheel::Testing {

namespace {

constexpr const char* kPageText = "served page";
constexpr const char* kUploadText = "uploaded file";
constexpr const char* kPackedText = "packed file";
// Exact bytes SaveXml is expected to write, including its declaration and blank lines; the
// comparison is byte for byte, so any change in the saver's formatting fails the check.
constexpr const char* kSavedXml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<jobs>\n\n "
                                  " <job name=\"nightly\"/>\n\n</jobs>\n";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Port(uint16_t port) {
    return std::to_string(port);
}

// Empty on a match, otherwise a message naming both values, which fits CheckEffect's convention
// that empty means success.
std::string Expect(const std::string& what, const std::string& actual, const std::string& expected) {
    return actual == expected ? std::string() : what + ": '" + actual + "', expected '" + expected + "'";
}

// The web peer's site, with its one page, in the work folder.
std::string WriteSite(const TemporaryFolder& work) {
    WriteBytes(work / "site/page.txt", kPageText);
    return work / "site";
}

} // namespace

// WriteSite can use work_ in web_'s initializer because work_ is declared, and so constructed,
// before web_.
FamilyScripts::FamilyScripts() : web_(WriteSite(work_)) {
    WriteBytes(work_ / "upload.txt", kUploadText);
    WriteBytes(work_ / "packed.txt", kPackedText);
    // Each script uses CR LF line ends and quotes every path so that it forms a string literal.
    scripts_ = {
        {"Email", "$client = Email.CreateSmtpClient(\"127.0.0.1\", " + Port(smtp_.Port()) +
                      ")\r\n"
                      "$message = Email.CreateEmailMessage()\r\n"
                      "$message:Subject = \"From a module\"\r\n"
                      "$message:MessageBody = \"Sent\"\r\n"
                      "$message:FromEmailAddress = \"script@example.com\"\r\n"
                      "$message:ToEmailAddress = \"ops@example.com\"\r\n"
                      "$sent = Email.SendEmail($message, $client)\r\n"
                      "Email.DestroySmtpClient($client)\r\n"},
        {"Ftp", "$ftp = Ftp.CreateFtpClient(\"127.0.0.1\", " + Port(ftp_.Port()) + ", " +
                    Quoted(ftp_.User()) + ", " + Quoted(ftp_.Password()) + ")\r\n" +
                    "$up = Ftp.Upload($ftp, " + Quoted(work_ / "upload.txt") + ", \"up.txt\")\r\n" +
                    "Ftp.DestroyFtpClient($ftp)\r\n"},
        {"Web", "$page = Web.GetPage(\"http://127.0.0.1:" + Port(web_.Port()) + "/page.txt\")\r\n" +
                    "File.WriteUTF8(" + Quoted(work_ / "page.txt") + ", $page)\r\n"},
        {"Zip", "$packed = Zip.CompressSingleFile(" + Quoted(work_ / "packed.txt") + ", " +
                    Quoted(work_ / "packed.zip") + ")\r\n" + "$unpacked = Zip.Decompress(" +
                    Quoted(work_ / "packed.zip") + ", " + Quoted(work_ / "unpacked") + ")\r\n"},
        {"Xml", "$document = Xml.OpenXmlDocument(\"<jobs><job/></jobs>\")\r\n"
                "$job = Xml.SelectSingleNode(Xml.GetRootNode($document), \"jobs/job\")\r\n"
                "Xml.SetAttribute($job, \"name\", \"nightly\")\r\n"
                "$saved = Xml.SaveXml($document, " +
                    Quoted(work_ / "saved.xml") + ")\r\n" + "Xml.DestroyXmlDocument($document)\r\n"},
    };
}

std::string FamilyScripts::CheckEffect(const std::string& family) const {
    if (family == "Email") {
        // Waits, up to the default wait, for one message; only the first message's subject is
        // checked.
        std::vector<SpooledMessage> messages = smtp_.Messages(1);
        return messages.empty() ? "no message arrived"
                                : Expect("subject", messages[0].subject, "From a module");
    }
    if (family == "Ftp") {
        // The FTP peer stores uploads in its home folder, which is the session's root, so "up.txt"
        // lands directly there.
        return Expect("uploaded file", ReadBytes(ftp_.Home() + "/up.txt"), kUploadText);
    }
    if (family == "Web") {
        return Expect("page written", ReadBytes(work_ / "page.txt"), kPageText);
    }
    if (family == "Zip") {
        // Decompressing packed.zip into "unpacked" is expected to put packed.txt at that folder's
        // top level.
        return Expect("unpacked file", ReadBytes(work_ / "unpacked/packed.txt"), kPackedText);
    }
    if (family == "Xml") {
        return Expect("saved document", ReadBytes(work_ / "saved.xml"), kSavedXml);
    }
    // An unknown family gives a non-empty message, so a test fails instead of passing silently.
    return "no script for the family " + family;
}

} // namespace Larkwheel::Testing
