// The help book says only what the functions do. Each row below is one statement of a function's
// page, in the page's own words, beside a script that puts it to the test against real peers on
// loopback (HTTP, HTTPS, SMTP, FTP) and files in a scratch folder: the words must stand on the page,
// and the script must end with the result and the error the words promise. A second test holds
// every function page to its sentence on what a failed call gives.
#include "app/common/HelpTopics.h"
#include "app/common/ScriptLibrary.h"
#include "app/fixtures/HtmlText.h"
#include "app/fixtures/ScopedEnvironment.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/Value.h"
#include "library/ShortTimeouts.h"
#include "peers/LoopbackPeers.h"
#include "platform/processes/Process.h"
#include "support/PipeWithoutWriter.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;
using namespace Larkwheel::Testing;

// Named, as the test files are compiled several to a unit.
namespace book_claims {

// The built help book's folder of function pages; each function's page is named after its help
// key, and the folder above it holds Language.htm and the other pages.
fs::path FunctionsFolder() {
    return fs::path(LARKWHEEL_BINARY_DIR) / "app" / "help" / "functions";
}

// The page of the function with that help key, as a reader sees it.
std::string PageText(const std::string& key) {
    // The raw page is turned into the text a reader sees, so a claim's words are compared with the
    // rendered wording and not with the markup around it.
    return HtmlAsSeen(TempFolder::Read(FunctionsFolder() / (key + ".htm")));
}

// The Result paragraph of that page, as a reader sees it.
std::string ResultText(const std::string& key) {
    std::string html = TempFolder::Read(FunctionsFolder() / (key + ".htm"));
    std::smatch result;
    // Takes everything from the Result heading up to the next heading, lazily; [\s\S] is used
    // because '.' does not match a line break. For "<h3>Result</h3><p>True when done.</p><h3>When
    // it fails</h3>" the group is "<p>True when done.</p>", seen as "True when done.". A page
    // without a Result heading, or with nothing headed after it, gives an empty text.
    if (!std::regex_search(html, result, std::regex("<h3>Result</h3>([\\s\\S]*?)<h3>"))) {
        return "";
    }
    return HtmlAsSeen(result[1]);
}

// The "When it fails" paragraphs of that page, as a reader sees them.
std::string FailsText(const std::string& key) {
    std::string html = TempFolder::Read(FunctionsFolder() / (key + ".htm"));
    std::smatch fails;
    // The paragraph ends at the next heading or at the first paragraph that begins "A failure does
    // not stop", whichever comes first, so texts quoted in that closing paragraph are not taken as
    // failure texts of the function.
    if (!std::regex_search(
            html, fails, std::regex("<h3>When it fails</h3>([\\s\\S]*?)(<p>A failure does not stop|<h3>)"))) {
        return "";
    }
    return HtmlAsSeen(fails[1]);
}

// The texts a paragraph quotes ("...").
std::vector<std::string> QuotedTexts(const std::string& text) {
    // Each pair of double quotes gives its inner text, without the quotes; an empty pair is
    // skipped, as the pattern needs one character at least. For 'sets "A." or "B."' the result is
    // "A." and "B.", in page order.
    std::vector<std::string> quoted;
    const std::regex quote("\"([^\"]+)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), quote), end; it != end; ++it) {
        quoted.push_back((*it)[1]);
    }
    return quoted;
}

// Three forms count: a text with either missing-argument wording, or a short form made only of
// "... ", digits and a full stop, such as "... 2.". The short form must match whole, so "... x."
// or "... 2. more" do not count.
bool IsMissingArgumentText(const std::string& quoted) {
    return quoted.find("missing input argument") != std::string::npos ||
           quoted.find("missing or invalid input argument") != std::string::npos ||
           std::regex_match(quoted, std::regex("\\.\\.\\. [0-9]+\\."));
}

// The missing-argument texts a Fails paragraph states, its short forms written out: "F: missing
// input argument 1." (2., 3.), "F: missing input argument 1." or "... 2.", and "F: missing input
// argument 'A'." ('B', 'C') also state the texts for 2 and 3, or for B and C.
std::set<std::string> StatedMissingArgumentTexts(const std::string& fails) {
    // Collects the texts in a set, so a text stated twice is kept once; lastFull remembers the
    // latest full missing-argument text for the short forms that follow it.
    std::set<std::string> stated;
    std::string lastFull;
    // Group 1 is the quoted text and group 3 the list in the parentheses that may follow it after
    // one space, such as "(2., 3.)".
    const std::regex quote("\"([^\"]+)\"( \\(([^)]*)\\))?");
    for (std::sregex_iterator it(fails.begin(), fails.end(), quote), end; it != end; ++it) {
        const std::string quoted = (*it)[1];
        // Quoted texts of other failures are passed over and do not change lastFull.
        if (!IsMissingArgumentText(quoted)) {
            continue;
        }
        // A short form starts with "... ": it takes the full text before it up to and with its
        // last space and puts its own ending there. After "F: missing input argument 1.", the
        // short form "... 2." gives "F: missing input argument 2.". A short form with no full text
        // before it states nothing.
        if (quoted.rfind("... ", 0) == 0) {
            if (!lastFull.empty()) {
                stated.insert(lastFull.substr(0, lastFull.find_last_of(' ') + 1) + quoted.substr(4));
            }
            continue;
        }
        stated.insert(quoted);
        lastFull = quoted;
        // A full text without a parenthesised list states only itself.
        if (!(*it)[3].matched) {
            continue;
        }
        const std::string others = (*it)[3];
        // The stem is the full text up to and with its last space; for "F: missing input argument
        // 1." it is "F: missing input argument ".
        const std::string stem = quoted.substr(0, quoted.find_last_of(' ') + 1);
        // The first number of the list has no comma before it, the others follow ", ", so either
        // group holds the number. For "2., 3." the stem gives "F: missing input argument 2." and
        // "F: missing input argument 3.".
        const std::regex number("^([0-9]+)\\.|, ([0-9]+)\\.");
        for (std::sregex_iterator n(others.begin(), others.end(), number), stop; n != stop; ++n) {
            stated.insert(stem + ((*n)[1].matched ? (*n)[1] : (*n)[2]).str() + ".");
        }
        // Names in single quotes give the stem with the name quoted and a full stop: after "F:
        // missing input argument 'A'." the list "('B', 'C')" adds the texts for 'B' and 'C'.
        const std::regex name("'([^']+)'");
        for (std::sregex_iterator n(others.begin(), others.end(), name), stop; n != stop; ++n) {
            stated.insert(stem + "'" + (*n)[1].str() + "'.");
        }
    }
    return stated;
}

// Whether an error is what a quoted text says: the text itself, where "..." stands for any part.
bool MatchesQuoted(const std::string& error, const std::string& quoted) {
    // A quoted text is cut at each "..." into pieces, which must occur in the error in that order,
    // each after the end of the one before. For "Zip.Decompress: Path '...' is not a valid file."
    // the error "Zip.Decompress: Path '/x/a.zip' is not a valid file." matches: the first piece is
    // found at 0, the second after the path. The error may hold more text before or after the
    // pieces.
    size_t at = 0;
    size_t from = 0;
    while (true) {
        const size_t gap = quoted.find("...", from);
        const std::string piece =
            quoted.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
        // The search starts where the previous piece ended, so the pieces cannot overlap or come
        // in another order.
        const size_t found = error.find(piece, at);
        if (found == std::string::npos) {
            return false;
        }
        at = found + piece.size();
        // The last piece has been found: every piece matched.
        if (gap == std::string::npos) {
            return true;
        }
        // Skips the three dots to the start of the next piece.
        from = gap + 3;
    }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Every occurrence is replaced, and the search goes on after the inserted text, so a
    // replacement that holds the searched text is not replaced again. Replaced("{dir}/{dir}",
    // "{dir}", "/t") gives "/t//t".
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A ZIP archive (stored, without compression) of ok.txt and of an entry named ../evil.txt.
const char kOutsideZip[] =
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x00\x00\x21\x58\x47\xdd\xdc\x79\x02\x00\x00\x00\x02\x00"
    "\x00\x00\x06\x00\x00\x00\x6f\x6b\x2e\x74\x78\x74\x6f\x6b\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00"
    "\x00\x00\x21\x58\x83\x16\xdc\x8c\x01\x00\x00\x00\x01\x00\x00\x00\x0b\x00\x00\x00\x2e\x2e\x2f\x65"
    "\x76\x69\x6c\x2e\x74\x78\x74\x78\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x00\x00\x21\x58"
    "\x47\xdd\xdc\x79\x02\x00\x00\x00\x02\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x80\x01\x00\x00\x00\x00\x6f\x6b\x2e\x74\x78\x74\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00"
    "\x00\x00\x21\x58\x83\x16\xdc\x8c\x01\x00\x00\x00\x01\x00\x00\x00\x0b\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x80\x01\x26\x00\x00\x00\x2e\x2e\x2f\x65\x76\x69\x6c\x2e\x74\x78\x74\x50\x4b\x05"
    "\x06\x00\x00\x00\x00\x02\x00\x02\x00\x6d\x00\x00\x00\x50\x00\x00\x00\x00\x00";

// One statement of the book and how to see it hold.
struct Claim {
    const char* page;   // the function's help key (its page is functions/<key>.htm)
    const char* says;   // the book's words, as the page shows them
    const char* script; // sets $r; {dir} is a fresh scratch folder, the other braces name peers
    // The text after the type is the value's text, so a value of type none is written "none " with
    // a trailing space, and an empty string "string ".
    const char* result; // "<type> <text>" of $r after the run
    // A lone "~" asks only for some error: the empty text after it is found in any error, so only
    // the check that the error is not empty has effect.
    const char* error;  // the script's error at the end: "" none; "~text" one that contains text
};

// The statements on results and failures of the function pages that a script can check here.
// System.Restart and System.Shutdown ask a stand-in for systemctl (see the fixture), which a
// script tells how to answer by writing "accept", "refuse" or "silent" (a refusal without a
// reason) into {systemctl}.
const Claim kClaims[] = {
    // Web.GetPage
    {"GetPage", "the page's content as text when the server answers 200 (OK)",
     "$r = Web.GetPage(\"{web}/page.html\")", "string <p>Grüße</p>", ""},
    {"GetPage", "over HTTPS from a server whose certificate the system trusts",
     "$r = Web.GetPage(\"{secure}/page.html\")", "string <p>Grüße</p>", ""},
    {"GetPage", "The body is read as UTF-8 up to its first NUL byte", "$r = Web.GetPage(\"{web}/nul.txt\")",
     "string before", ""},
    {"GetPage",
     "characters of another character set that are not UTF-8 come back as the replacement character U+FFFD",
     "$r = Web.GetPage(\"{web}/latin1.txt\")", "string caf\uFFFD au lait", ""},
    {"GetPage", "Any other answer (a redirect, \"404 Not Found\", a server error) gives nothing",
     "$r = Web.GetPage(\"{web}/missing.html\")", "none ",
     "Web.GetPage: The server answered 404 File not found."},
    {"GetPage", "sets \"Web.GetPage: The server answered \" with the status and its reason",
     "$r = Web.GetPage(\"{web}/redirect?to=/page.html\")", "none ",
     "Web.GetPage: The server answered 302 Found."},
    {"GetPage", "the network's text when the address is malformed, the server cannot be reached",
     "$r = Web.GetPage(\"http://127.0.0.1:{closed}/page.html\")", "none ", "~Connection refused"},
    {"GetPage", "\"No answer from the server within the time-out\"",
     "$r = Web.GetPage(\"http://127.0.0.1:{silent}/page.html\")", "none ",
     "No answer from the server within the time-out"},
    {"GetPage", "A page sent without a length ends where the server closes the connection, over HTTPS too",
     "$r = Web.GetPage(\"{secure}/closed\")", "string a page that ends at the close", ""},
    {"GetPage", "\"Web.GetPage: the server ... did not send its whole reply within ... seconds.\"",
     "$r = Web.GetPage(\"http://127.0.0.1:{slowwebheader}/\")", "none ",
     "~Web.GetPage: the server 127.0.0.1 did not send its whole reply within "},
    {"GetPage", "when its side of the TLS handshake or the answer's header has not come whole in time",
     "$r = Web.GetPage(\"https://127.0.0.1:{slowtlshandshake}/\")", "none ",
     "~Web.GetPage: the server 127.0.0.1 did not send its whole reply within "},
    {"GetPage", "when the page comes slower than that",
     "$r = Web.GetPage(\"http://127.0.0.1:{slowwebbody}/\")", "none ",
     "~Web.GetPage: the transfer with the server 127.0.0.1 stayed below 1 KiB/s for "},
    {"GetPage", "a header that cannot be read sets", "$r = Web.GetPage(\"{web}/long-header\")", "none ",
     "Web.GetPage: a header line of the server's answer is longer than 8 KiB, the most a header line may "
     "take."},
    {"GetPage", "a header that cannot be read sets", "$r = Web.GetPage(\"{web}/no-colon\")", "none ",
     "Web.GetPage: a header line of the server's answer has no colon, or a name longer than 256 bytes."},
    {"GetPage", "a header that cannot be read sets", "$r = Web.GetPage(\"{web}/many-headers\")", "none ",
     "Web.GetPage: the server's answer has more than 100 header lines, the most an answer may have."},

    // Ftp
    {"CreateFtpClient", "nothing when the connection or login failed",
     "$r = Ftp.CreateFtpClient(\"127.0.0.1\", {ftpport}, \"tester\", \"wrong\")", "none ", "~530"},
    {"List", "an array of the names the server gives, one per entry",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = 0\nForEach ($name In Ftp.List($ftp, \"reports\")) {\n"
     "    $r = $r + 1\n}",
     "numeric 1", ""},
    {"List", "the server's text when it refuses the listing; the result is then nothing",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.List($ftp, \"no-such-folder\")", "none ", "~550"},
    {"CreateFtpClient", "for one that has not come whole within the time-out",
     "$r = Ftp.CreateFtpClient(\"127.0.0.1\", {slowftpgreeting}, \"tester\", \"secret\")", "none ",
     "~Ftp.CreateFtpClient: the server 127.0.0.1 did not send its whole reply within "},
    {"CreateFtpClient", "for a line of it longer than 4 KiB",
     "$r = Ftp.CreateFtpClient(\"127.0.0.1\", {lineftp}, \"tester\", \"secret\")", "none ",
     "Ftp.CreateFtpClient: a line of the server's reply is longer than 4 KiB, the most a reply line may "
     "take."},
    {"List", "A listing that comes slower than 1 KiB a second",
     "$ftp = Ftp.CreateFtpClient(\"127.0.0.1\", {slowftpdata}, \"tester\", \"secret\")\n$r = Ftp.List($ftp)",
     "none ", "~Ftp.List: the transfer with the server 127.0.0.1 stayed below 1 KiB/s for "},
    {"IsDirectory", "a reply that has not come whole within the time-out",
     "$ftp = Ftp.CreateFtpClient(\"127.0.0.1\", {slowftppwd}, \"tester\", \"secret\")\n"
     "$r = Ftp.IsDirectory($ftp, \"d\")",
     "none ", "~Ftp.IsDirectory: the server 127.0.0.1 did not send its whole reply within "},
    {"CreateDirectory", "a reply that has not come whole within the time-out",
     "$ftp = Ftp.CreateFtpClient(\"127.0.0.1\", {slowftpmkd}, \"tester\", \"secret\")\n"
     "$r = Ftp.CreateDirectory($ftp, \"d\")",
     "none ", "~Ftp.CreateDirectory: the server 127.0.0.1 did not send its whole reply within "},
    {"Download", "A file that comes slower than 1 KiB a second",
     "$ftp = Ftp.CreateFtpClient(\"127.0.0.1\", {slowftpdata}, \"tester\", \"secret\")\n"
     "$r = Ftp.Download($ftp, \"name\", \"{dir}/name\")",
     "bool false", "~Ftp.Download: the transfer with the server 127.0.0.1 stayed below 1 KiB/s for "},
    {"Upload", "a server that takes the file slower than 1 KiB a second",
     "$big = \"x\"\nWhile (String.Length($big) < 4194304) {\n    $big = $big + "
     "$big\n}\nFile.WriteUTF8(\"{dir}/big.txt\", $big)\n$ftp = Ftp.CreateFtpClient(\"127.0.0.1\", "
     "{slowftpstore}, \"tester\", \"secret\")\n"
     "$r = Ftp.Upload($ftp, \"{dir}/big.txt\", \"big.txt\")",
     "bool false", "~Ftp.Upload: the transfer with the server 127.0.0.1 stayed below 1 KiB/s for "},
    {"IsDirectory", "True for a folder, False for a file",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.IsDirectory($ftp, \"reports/May.csv\")", "bool false", ""},
    {"IsDirectory", "True for a folder, False for a file",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.IsDirectory($ftp, \"reports\")", "bool true", ""},
    {"CreateDirectory", "with the folders above it that are missing",
     "$ftp = Ftp.CreateFtpClient({ftp})\nFtp.CreateDirectory($ftp, \"made/2024/05\")\n"
     "$r = Ftp.IsDirectory($ftp, \"made/2024\")",
     "bool true", ""},
    {"CreateDirectory", "A folder that exists already is no failure",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.CreateDirectory($ftp, \"reports\")", "bool true", ""},
    {"Download", "A folder's tree goes below the folder LocalPath, under the folder's whole server path",
     "$ftp = Ftp.CreateFtpClient({ftp})\nFtp.Download($ftp, \"reports\", \"{dir}/dl\")\n"
     "$r = File.ReadUTF8(\"{dir}/dl/reports/May.csv\")",
     "string may", ""},
    {"Download", "A file goes to LocalPath as the file's new path",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.Download($ftp, \"reports/May.csv\", \"{dir}/May.csv\")",
     "bool true", ""},
    {"Download", "the folder LocalPath is in must exist",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.Download($ftp, \"reports/May.csv\", \"{dir}/new/May.csv\")",
     "bool false", "The system cannot find the path specified.\r\n"},
    {"Upload", "A folder is uploaded with everything in it, and the server's folders are made as needed",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$up = Ftp.Upload($ftp, \"{dir}/tree\", \"uploads/tree\")\n"
     "$r = Ftp.IsDirectory($ftp, \"uploads/tree/sub\")",
     "bool true", ""},
    {"Upload", "A single file goes only into a server folder that exists",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.Upload($ftp, \"{dir}/in.txt\", \"inbox/report.txt\")",
     "bool false", "~550"},
    {"Upload", "True when everything was uploaded",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.Upload($ftp, \"{dir}/in.txt\", \"reports/in.txt\")",
     "bool true", ""},

    // Email
    {"CreateSmtpClient", "the result is then nothing", "$r = Email.CreateSmtpClient(\"127.0.0.1\", {closed})",
     "none ", "~Connection refused"},
    {"SendEmail", "True when the server took the message",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {smtp})\n$m = Email.CreateEmailMessage()\n"
     "$m:Subject = \"Hi\"\n$m:MessageBody = \"Body\"\n$m:FromEmailAddress = \"a@example.com\"\n"
     "$m:ToEmailAddress = \"b@example.com\"\n$r = Email.SendEmail($m, $smtp)",
     "bool true", ""},
    {"CreateSmtpClient", "one that has not come whole within the time-out",
     "$r = Email.CreateSmtpClient(\"127.0.0.1\", {slowsmtpgreeting})", "none ",
     "~Email.CreateSmtpClient: the server 127.0.0.1 did not send its whole reply within "},
    {"CreateSmtpClient", "a line of it longer than 4 KiB",
     "$r = Email.CreateSmtpClient(\"127.0.0.1\", {linesmtp})", "none ",
     "Email.CreateSmtpClient: a line of the server's reply is longer than 4 KiB, the most a reply line may "
     "take."},
    {"SendEmail", "A reply that has not come whole within the time-out",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {slowsmtpmail})\n$m = "
     "Email.CreateEmailMessage()\n$m:Subject = \"Hi\"\n$m:FromEmailAddress = "
     "\"a@example.com\"\n$m:ToEmailAddress = \"b@example.com\"\n$r = Email.SendEmail($m, $smtp)",
     "bool false", "~Email.SendEmail: the server 127.0.0.1 did not send its whole reply within "},
    {"SendEmail", "the next Email.SendEmail on it fails with \"Connection is closed.\"",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {slowsmtpmail})\n$m = "
     "Email.CreateEmailMessage()\n$m:Subject = \"Hi\"\n$m:FromEmailAddress = "
     "\"a@example.com\"\n$m:ToEmailAddress = \"b@example.com\"\n$sent = Email.SendEmail($m, $smtp)\n"
     "Error.ClearError()\n$r = Email.SendEmail($m, $smtp)",
     "bool false", "Connection is closed."},
    {"SendEmail", "a message the server takes slower than 1 KiB a second",
     "$big = \"x\"\nWhile (String.Length($big) < 4194304) {\n    $big = $big + $big\n}\n$smtp = "
     "Email.CreateSmtpClient(\"127.0.0.1\", {slowsmtpmessage})\n$m = Email.CreateEmailMessage()\n$m:Subject "
     "= \"Hi\"\n$m:FromEmailAddress = \"a@example.com\"\n$m:ToEmailAddress = "
     "\"b@example.com\"\n$m:MessageBody = $big\n"
     "$r = Email.SendEmail($m, $smtp)",
     "bool false", "~Email.SendEmail: the transfer with the server 127.0.0.1 stayed below 1 KiB/s for "},
    {"SendEmail", "\"SendEmail failed, EmailMessage is missing the 'Subject' property.\" and sends nothing",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {smtp})\n$m = Email.CreateEmailMessage()\n"
     "$m:ToEmailAddress = \"b@example.com\"\n$r = Email.SendEmail($m, $smtp)",
     "bool false", "SendEmail failed, EmailMessage is missing the 'Subject' property."},

    // Zip
    {"CompressSingleFile", "True when the archive was written",
     "$r = Zip.CompressSingleFile(\"{dir}/in.txt\", \"{dir}/in.zip\")", "bool true", ""},
    {"CompressSingleFile",
     "\"Zip.CompressSingleFile: Path '...' is not a valid file.\" when the file does not exist",
     "$r = Zip.CompressSingleFile(\"{dir}/none.txt\", \"{dir}/in.zip\")", "none ",
     "~Zip.CompressSingleFile: Path '"},
    {"Decompress", "\"Zip.Decompress: Path '...' is not a valid file.\" for a missing archive",
     "$r = Zip.Decompress(\"{dir}/none.zip\", \"{dir}/out\")", "none ", "~Zip.Decompress: Path '"},
    {"FinalizeZipArchive", "when the value is no open archive (also a second time)",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\nZip.FinalizeZipArchive($zip)\n"
     "$r = Zip.FinalizeZipArchive($zip)",
     "none ", "Zip.FinalizeZipArchive: missing input argument 'handle:Zip:ZipArchive'."},

    // Xml
    {"OpenXmlDocument", "nothing when the document cannot be read", "$r = Xml.OpenXmlDocument(\"<jobs>\")",
     "none ", "~"},
    {"SaveXml", "True when written",
     "$doc = Xml.OpenXmlDocument(\"<jobs/>\")\n$r = Xml.SaveXml($doc, \"{dir}/jobs.xml\")", "bool true", ""},
    {"SaveXml", "the system's text when the file cannot be written",
     "$doc = Xml.OpenXmlDocument(\"<jobs/>\")\n$r = Xml.SaveXml($doc, \"{dir}/no/jobs.xml\")", "none ", "~"},
    {"SelectSingleNode", "a handle that stands for nothing (Handle.IsValid answers False), without an error",
     "$doc = Xml.OpenXmlDocument(\"<jobs/>\")\n$n = Xml.SelectSingleNode(Xml.GetRootNode($doc), "
     "\"jobs/job\")\n"
     "$r = Handle.IsValid($n)",
     "bool false", ""},

    // File and Folder
    {"Copy1", "False and sets the system's text, for instance \"The system cannot find the file specified.\"",
     "$r = File.Copy(\"{dir}/none.txt\", \"{dir}/out.txt\")", "bool false",
     "The system cannot find the file specified.\r\n"},
    {"ReadUTF8", "the result is then nothing", "$r = File.ReadUTF8(\"{dir}/none.txt\")", "none ",
     "The system cannot find the file specified.\r\n"},
    {"Exists1", "When the answer is False because nothing has that path, the script's error is set too",
     "$r = File.Exists(\"{dir}/none.txt\")", "bool false", "The system cannot find the file specified.\r\n"},
    {"GetFileSize", "Answers 0 and sets the system's text when the file cannot be found",
     "$r = File.GetFileSize(\"{dir}/none.txt\")", "numeric 0",
     "The system cannot find the file specified.\r\n"},
    {"Rename1", "Sets \"File.Rename: argument 1 is not a file.\" when there is no such file",
     "$r = File.Rename(\"{dir}/none.txt\", \"other.txt\")", "none ",
     "File.Rename: argument 1 is not a file."},
    {"Sync", "a second Sync of an unchanged folder gives False",
     "Folder.Sync(\"{dir}/tree\", \"{dir}/mirror\")\n$r = Folder.Sync(\"{dir}/tree\", \"{dir}/mirror\")",
     "bool false", ""},
    {"FindFiles", "patterns match letter case",
     "$r = 0\nForEach ($f In Folder.FindFiles(\"{dir}\", \"*.TXT\")) {\n    $r = $r + 1\n}", "numeric 0", ""},
    {"Create", "False when it could not be, or already existed", "$r = Folder.Create(\"{dir}\")",
     "bool false", "Cannot create a file when that file already exists.\r\n"},
    {"Copy", "\"Folder.Copy: SourceFolderPath is not a folder.\" when the source is missing",
     "$r = Folder.Copy(\"{dir}/none\", \"{dir}/copy\")", "none ",
     "Folder.Copy: SourceFolderPath is not a folder."},

    // String, Error
    {"Find", "or -1 when there is none, also when StartPos lies beyond the end or is negative",
     "$r = String.Find(\"abc\", \"c\", 9)", "numeric -1", ""},
    {"Find", "or -1 when there is none", "$r = String.Find(\"abc\", \"z\")", "numeric -1", ""},
    {"Trim", "the text without blanks and tabs at its ends", "$r = String.Trim(\"  a b^^t\")", "string a b",
     ""},
    {"Split", "empty when the text holds nothing but separators",
     "$r = 0\nForEach ($piece In String.Split(\",;,\", \",;\")) {\n    $r = $r + 1\n}", "numeric 0", ""},
    {"InsertAt",
     "\"String.InsertAt: size of the Input string is less than the insert Position.\" when Position lies "
     "beyond the end",
     "$r = String.InsertAt(\"abc\", 9, \"x\")", "none ",
     "String.InsertAt: size of the Input string is less than the insert Position."},
    {"GetAt", "an empty text when Length is 0 or less, or Position is the length",
     "$r = String.GetAt(\"abc\", 3, 1)", "string ", ""},
    {"GetAt",
     "\"String.GetAt: size of the Input string is less than the get Position.\" when Position lies beyond "
     "the end",
     "$r = String.GetAt(\"abc\", 5, 1)", "none ",
     "String.GetAt: size of the Input string is less than the get Position."},
    {"GetErrorMessage", "an empty text when there is no error", "$r = Error.GetErrorMessage()", "string ",
     ""},

    // More of Xml, Zip, Email, Ftp, File and Folder
    {"GetAttribute", "an empty text when the element has no such attribute",
     "$doc = Xml.OpenXmlDocument(\"<jobs/>\")\n$r = Xml.GetAttribute(Xml.GetRootNode($doc), \"name\")",
     "string ", ""},
    {"GetRootNode", "\"Xml.GetRootNode: invalid input argument 'handle:Xml:XmlDocument'.\" for a freed one",
     "$doc = Xml.OpenXmlDocument(\"<jobs/>\")\nXml.DestroyXmlDocument($doc)\n$r = Xml.GetRootNode($doc)",
     "none ", "Xml.GetRootNode: invalid input argument 'handle:Xml:XmlDocument'."},
    {"AddFileToZipArchive",
     "or the ZIP layer's text (for instance for a name that is in the archive already)",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\nZip.AddFileToZipArchive($zip, \"{dir}/in.txt\")\n"
     "$r = Zip.AddFileToZipArchive($zip, \"{dir}/in.txt\")",
     "none ", "~"},
    {"Decompress", "the folder is created when missing",
     "Zip.CompressSingleFile(\"{dir}/in.txt\", \"{dir}/in.zip\")\nZip.Decompress(\"{dir}/in.zip\", "
     "\"{dir}/out/deep\")\n"
     "$r = File.ReadUTF8(\"{dir}/out/deep/in.txt\")",
     "string report", ""},
    {"CreateSecureSmtpClient",
     "\"Email.CreateSecureSmtpClient: invalid argument 'SecureConnectionType'.\" for a type other than 1 or "
     "2",
     "$r = Email.CreateSecureSmtpClient(\"127.0.0.1\", {smtp}, 3)", "none ",
     "Email.CreateSecureSmtpClient: invalid argument 'SecureConnectionType'."},
    {"Download", "the server's text when it refuses",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.Download($ftp, \"reports/none.csv\", \"{dir}/none.csv\")",
     "bool false", "~550"},
    {"Delete1",
     "Answers False and sets the system's text (\"The system cannot find the file specified.\" when there is "
     "no such file)",
     "$r = File.Delete(\"{dir}/none.txt\")", "bool false", "The system cannot find the file specified.\r\n"},
    {"Rename", "Sets \"Folder.Rename: argument 1 is not a folder.\" when there is no such folder",
     "$r = Folder.Rename(\"{dir}/none\", \"other\")", "none ", "Folder.Rename: argument 1 is not a folder."},
    {"Run", "\"The directory name is invalid.\" for a missing Directory",
     "$r = System.Run(\"/bin/true\", \"\", \"{dir}/none\")", "bool false",
     "The directory name is invalid.\r\n"},

    // System, Handle
    {"Run", "Answers False and sets the system's text: \"The system cannot find the file specified.\"",
     "$r = System.Run(\"{dir}/no-such-program\")", "bool false",
     "The system cannot find the file specified.\r\n"},
    {"IsValid", "when the value is not a handle",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {closed})\nError.ClearError()\n$r = "
     "Handle.IsValid($smtp)",
     "none ", "Handle.IsValid: missing input argument 'handle'."},
    // DateTime: the parts of a datetime, from a file written just now
    {"GetCurrentDateTime", "the current moment as a datetime",
     "File.WriteUTF8(\"{dir}/now.txt\", \"x\")\n$r = DateTime.GetYear(DateTime.GetCurrentDateTime()) == "
     "DateTime.GetYear(File.GetLastModifiedTime(\"{dir}/now.txt\"))",
     "bool true", ""},
    {"GetYear", "the year, for instance 2024", "$r = DateTime.GetYear(DateTime.GetCurrentDateTime()) > 2023",
     "bool true", ""},
    {"GetMonth", "the month, 1 (January) to 12",
     "$m = DateTime.GetMonth(DateTime.GetCurrentDateTime())\n$r = ($m >= 1) And ($m <= 12)", "bool true", ""},
    {"GetDay", "the day, 1 to 31",
     "$d = DateTime.GetDay(DateTime.GetCurrentDateTime())\n$r = ($d >= 1) And ($d <= 31)", "bool true", ""},
    {"GetHour", "the hour, 0 to 23",
     "$h = DateTime.GetHour(DateTime.GetCurrentDateTime())\n$r = ($h >= 0) And ($h <= 23)", "bool true", ""},
    {"GetMinute", "the minute, 0 to 59",
     "$m = DateTime.GetMinute(DateTime.GetCurrentDateTime())\n$r = ($m >= 0) And ($m <= 59)", "bool true",
     ""},
    {"GetSecond", "the second, 0 to 59",
     "$s = DateTime.GetSecond(DateTime.GetCurrentDateTime())\n$r = ($s >= 0) And ($s <= 59)", "bool true",
     ""},
    {"GetWeekday", "0 for Sunday, 1 for Monday, up to 6 for Saturday",
     "$w = DateTime.GetWeekday(DateTime.GetCurrentDateTime())\n$r = ($w >= 0) And ($w <= 6)", "bool true",
     ""},
    {"GetLastModifiedTime", "the DateTime functions take it apart without an error of their own",
     "$t = File.GetLastModifiedTime(\"{dir}/none.txt\")\n$y = DateTime.GetYear($t)\n$r = ($y == 1970) Or ($y "
     "== 1969)",
     "bool true", "The system cannot find the file specified.\r\n"},
    {"GetCurrentDateTime", "Never", "$d = DateTime.GetCurrentDateTime()\n$r = DateTime.GetYear($d) > 2023",
     "bool true", ""},
    {"GetLastModifiedTime", "that moment as a datetime",
     "$r = DateTime.GetYear(File.GetLastModifiedTime(\"{dir}/in.txt\")) > 2023", "bool true", ""},

    // Error
    {"IsError", "A later success does not clear the error",
     "$f = File.ReadUTF8(\"{dir}/none.txt\")\n$g = File.ReadUTF8(\"{dir}/in.txt\")\n$r = Error.IsError()",
     "bool true", "The system cannot find the file specified.\r\n"},
    {"IsError", "False when it is not", "$r = Error.IsError()", "bool false", ""},
    {"IsError", "Never", "$f = File.ReadUTF8(\"{dir}/none.txt\")\nError.ClearError()\n$r = Error.IsError()",
     "bool false", ""},
    {"GetErrorMessage", "Never", "$r = Error.GetErrorMessage()", "string ", ""},
    {"ClearError", "Never", "$r = Error.ClearError()\n$r = Error.IsError()", "bool false", ""},
    {"WasRestarted", "Never", "$w = System.WasRestarted(0 - 5)\n$r = Error.IsError()", "bool false", ""},
    {"CreateXmlDocument", "Never in normal use", "$doc = Xml.CreateXmlDocument()\n$r = Error.IsError()",
     "bool false", ""},
    {"ClearError", "nothing. It does not fail",
     "$f = File.ReadUTF8(\"{dir}/none.txt\")\n$r = Error.ClearError()", "none ", ""},
    {"ClearError", "the flag becomes false and the text empty",
     "$f = File.ReadUTF8(\"{dir}/none.txt\")\nError.ClearError()\n$r = Error.GetErrorMessage()", "string ",
     ""},

    // MessageBox, answered without anyone to ask
    {"ShowInfo", "Shows a message with the information icon", "$r = MessageBox.ShowInfo(\"Done\")",
     "numeric 1", ""},
    {"ShowError", "Shows a message with the error icon", "$r = MessageBox.ShowError(\"Failed\", \"Job\")",
     "numeric 1", ""},
    {"ShowWarning", "Shows a message with the warning icon", "$r = MessageBox.ShowWarning(\"Low disk\")",
     "numeric 1", ""},
    {"ShowQuestion", "Asks a question with the question icon", "$r = MessageBox.ShowQuestion(\"Go on?\")",
     "numeric 1", ""},
    {"ShowInfo", "the button pressed: BTN_OK, BTN_YES, BTN_NO or BTN_CANCEL",
     "$r = MessageBox.ShowInfo(\"Done\") == BTN_OK", "bool true", ""},
    {"ShowError", "the button pressed", "$r = MessageBox.ShowError(\"Failed\") == BTN_OK", "bool true", ""},
    {"ShowWarning", "the button pressed", "$r = MessageBox.ShowWarning(\"Low disk\") == BTN_OK", "bool true",
     ""},

    // System
    {"Restart", "True when the system accepted the request",
     "File.WriteUTF8(\"{systemctl}\", \"accept\")\n$r = System.Restart()", "bool true", ""},
    {"Restart", "Answers False and sets the system's own text of the refusal",
     "File.WriteUTF8(\"{systemctl}\", \"refuse\")\n$r = System.Restart(True)", "bool false",
     "Failed to reboot system via logind: Access denied"},
    {"Restart", "what systemctl writes on its error output, not what it reports on the way",
     "File.WriteUTF8(\"{systemctl}\", \"refuse\")\n$r = System.Restart()\n$r = "
     "String.Contains(Error.GetErrorMessage(), \"Hint\")",
     "bool false", "Failed to reboot system via logind: Access denied"},
    {"Restart", "When it gives no reason, the text names its exit code",
     "File.WriteUTF8(\"{systemctl}\", \"silent\")\n$r = System.Restart()", "bool false",
     "systemctl reboot failed with exit code 1."},
    {"Shutdown", "True when the system accepted the request",
     "File.WriteUTF8(\"{systemctl}\", \"accept\")\n$r = System.Shutdown(True)", "bool true", ""},
    {"Shutdown", "Answers False and sets the system's own text of the refusal",
     "File.WriteUTF8(\"{systemctl}\", \"refuse\")\n$r = System.Shutdown()", "bool false",
     "Failed to reboot system via logind: Access denied"},
    {"WasRestarted", "True when the system has been up for at most that many minutes",
     "$r = System.WasRestarted(100000000)", "bool true", ""},
    {"Run", "True when the program started (whatever it then did)", "$r = System.Run(\"/bin/false\")",
     "bool true", ""},

    // String
    {"Contains", "True when Value occurs in SearchIn", "$r = String.Contains(\"abc\", \"bc\")", "bool true",
     ""},
    {"Replace", "the changed text", "$r = String.Replace(\"aXbxc\", \"x\", \"-\")", "string a-b-c", ""},
    {"ToLower", "Other letters (É, Ä, Ω) stay as they are", "$r = String.ToLower(\"ÉAÄ\")", "string ÉaÄ", ""},
    {"ToUpper", "Other letters (é, ß, ω) stay as they are", "$r = String.ToUpper(\"straße é\")",
     "string STRAßE é", ""},
    {"Length", "0 for an empty text", "$r = String.Length(\"\")", "numeric 0", ""},
    {"ToLower", "the text in lower case", "$r = String.ToLower(\"AbC\")", "string abc", ""},
    {"ToUpper", "the text in upper case", "$r = String.ToUpper(\"aBc\")", "string ABC", ""},
    {"InsertAt", "the new text", "$r = String.InsertAt(\"ac\", 1, \"b\")", "string abc", ""},
    {"RemoveAt", "the text without them", "$r = String.RemoveAt(\"abcdef\", 1, 2)", "string adef", ""},
    {"InsertAt", "a Position equal to the length appends it", "$r = String.InsertAt(\"abc\", 3, \"d\")",
     "string abcd", ""},
    {"InsertAt", "for a negative Position", "$r = String.InsertAt(\"abc\", 0 - 1, \"x\")", "none ",
     "String.InsertAt: the Position must not be negative."},
    {"RemoveAt", "a Length of 0 or less removes nothing", "$r = String.RemoveAt(\"abcdef\", 3, 0 - 2)",
     "string abcdef", ""},
    {"RemoveAt", "a removal past the end removes everything from Position on",
     "$r = String.RemoveAt(\"abcdef\", 2, 10)", "string ab", ""},
    {"RemoveAt", "when Position lies beyond the end", "$r = String.RemoveAt(\"abc\", 4, 1)", "none ",
     "String.RemoveAt: size of the Input string is less than the insert Position."},
    {"RemoveAt", "for a negative Position", "$r = String.RemoveAt(\"abc\", 0 - 1, 1)", "none ",
     "String.RemoveAt: the Position must not be negative."},
    {"GetAt", "for a negative Position", "$r = String.GetAt(\"abc\", 0 - 2, 1)", "none ",
     "String.GetAt: the Position must not be negative."},

    // File
    {"ReadAnsi", "an empty text for an empty file",
     "File.WriteAnsi(\"{dir}/empty.txt\", \"\")\n"
     "$r = File.ReadAnsi(\"{dir}/empty.txt\")",
     "string ", ""},
    {"ReadAnsi", "a missing file: \"The system cannot find the file specified.\"",
     "$r = File.ReadAnsi(\"{dir}/none.txt\")", "none ", "The system cannot find the file specified.\r\n"},
    {"ReadUTF8", "the file's text", "$r = File.ReadUTF8(\"{dir}/in.txt\")", "string report", ""},
    {"WriteAnsi", "Writes a text to a file",
     "File.WriteAnsi(\"{dir}/in.txt\", \"new\")\n"
     "$r = File.ReadAnsi(\"{dir}/in.txt\")",
     "string new", ""},
    {"WriteAnsi", "the system's text when the file cannot be created or written",
     "$r = File.WriteAnsi(\"{dir}/none/a.txt\", \"x\")", "none ",
     "The system cannot find the path specified.\r\n"},
    {"AppendAnsi", "Adds a text at the end of a file",
     "File.AppendAnsi(\"{dir}/in.txt\", \"!\")\n"
     "$r = File.ReadAnsi(\"{dir}/in.txt\")",
     "string report!", ""},
    {"WriteUTF8", "Writes a text to a file",
     "File.WriteUTF8(\"{dir}/in.txt\", \"Grüße\")\n"
     "$r = File.ReadUTF8(\"{dir}/in.txt\")",
     "string Grüße", ""},
    {"AppendUTF8", "Adds a text at the end of a file",
     "File.AppendUTF8(\"{dir}/new.txt\", \"ä\")\n"
     "$r = File.ReadUTF8(\"{dir}/new.txt\")",
     "string ä", ""},
    {"Copy1", "True when the file was copied", "$r = File.Copy(\"{dir}/in.txt\", \"{dir}/out.txt\")",
     "bool true", ""},
    {"Rename1", "True when renamed", "$r = File.Rename(\"{dir}/in.txt\", \"other.txt\")", "bool true", ""},
    {"Rename1", "\"Cannot create a file when that file already exists.\" when the new name is taken",
     "Folder.Create(\"{dir}/other.txt\")\n$r = File.Rename(\"{dir}/in.txt\", \"other.txt\")", "bool false",
     "Cannot create a file when that file already exists.\r\n"},
    {"Move1", "True when moved", "$r = File.Move(\"{dir}/in.txt\", \"{dir}/tree/in.txt\")", "bool true", ""},
    {"Move1", "Sets \"File.Move: argument 1 is not a file.\" when there is no such file",
     "$r = File.Move(\"{dir}/none.txt\", \"{dir}/b.txt\")", "none ", "File.Move: argument 1 is not a file."},
    {"Move1", "answers False with the system's text when the move fails",
     "$r = File.Move(\"{dir}/in.txt\", \"{dir}/none/in.txt\")", "bool false",
     "The system cannot find the path specified.\r\n"},
    {"Delete1", "True when deleted", "$r = File.Delete(\"{dir}/in.txt\")", "bool true", ""},
    {"GetFileSize", "the size in bytes", "$r = File.GetFileSize(\"{dir}/in.txt\")", "numeric 6", ""},
    {"Exists1", "True when the file exists", "$r = File.Exists(\"{dir}/in.txt\")", "bool true", ""},
    {"Exists1", "For a folder, and for an empty path, the answer is False without an error",
     "$r = File.Exists(\"{dir}/tree\")", "bool false", ""},
    {"Exists1", "when a folder on the way is missing, \"The system cannot find the path specified.\"",
     "$r = File.Exists(\"{dir}/none/a.txt\")", "bool false",
     "The system cannot find the path specified.\r\n"},

    // Folder
    {"ListFiles", "empty when there are none or the folder does not exist",
     "$r = 0\nForEach ($f In Folder.ListFiles(\"{dir}/none\")) {\n    $r = $r + 1\n}", "numeric 0", ""},
    {"Exists1", "For a folder, and for an empty path, the answer is False without an error",
     "$r = File.Exists(\"\")", "bool false", ""},
    {"ReadAnsi", "a pipe, a device or a socket is refused at once, without waiting for a writer",
     "$r = File.ReadAnsi(\"{pipe}\")", "none ", "The request is not supported.\r\n"},
    {"ReadUTF8", "a pipe, a device or a socket is refused at once, without waiting for a writer",
     "$r = File.ReadUTF8(\"/dev/null\")", "none ", "The request is not supported.\r\n"},
    {"Rename1",
     "\"File.Rename: NewFileName '...' must be a single name, without '/' and other than '.' and '..'.\" "
     "when "
     "the new name is no single name (the file stays where it is)",
     "$n = File.Rename(\"{dir}/in.txt\", \"../in.txt\")\n$r = File.ReadUTF8(\"{dir}/in.txt\")",
     "string report",
     "File.Rename: NewFileName '../in.txt' must be a single name, without '/' and other than '.' and '..'."},
    {"AppendAnsi", "or the system's text", "$r = File.AppendAnsi(\"{dir}/none/a.txt\", \"x\")", "none ",
     "The system cannot find the path specified.\r\n"},
    {"WriteUTF8", "or the system's text", "$r = File.WriteUTF8(\"{dir}/none/a.txt\", \"x\")", "none ",
     "The system cannot find the path specified.\r\n"},
    {"AppendUTF8", "or the system's text", "$r = File.AppendUTF8(\"{dir}/none/a.txt\", \"x\")", "none ",
     "The system cannot find the path specified.\r\n"},
    {"ListFiles", "full paths for a full Path",
     "$r = \"\"\nForEach ($f In Folder.ListFiles(\"{dir}/tree/sub\")) {\n    $r = $r + String.Replace($f, "
     "\"{dir}\", \"\")\n}",
     "string /tree/sub/a.txt", ""},
    {"ListFolders", "full paths for a full Path",
     "$r = \"\"\nForEach ($f In Folder.ListFolders(\"{dir}/tree\")) {\n    $r = $r + String.Replace($f, "
     "\"{dir}\", \"\")\n}",
     "string /tree/sub", ""},
    {"Exists", "True when it exists", "$r = Folder.Exists(\"{dir}/tree\")", "bool true", ""},
    {"Exists", "For a file of that name, and for an empty path, the answer is False without an error",
     "$r = Folder.Exists(\"{dir}/in.txt\")", "bool false", ""},
    {"Exists", "For a file of that name, and for an empty path, the answer is False without an error",
     "$r = Folder.Exists(\"\")", "bool false", ""},
    {"Exists", "the script's error is set too, to \"The system cannot find the file specified.\"",
     "$r = Folder.Exists(\"{dir}/none\")", "bool false", "The system cannot find the file specified.\r\n"},
    {"Exists", "when a folder on the way is missing, \"The system cannot find the path specified.\"",
     "$r = Folder.Exists(\"{dir}/none/deeper\")", "bool false",
     "The system cannot find the path specified.\r\n"},
    {"Create", "A relative path, a single name among them, is made in the current folder",
     "$r = Folder.Create(\"larkwheel-claim-made-here\")\nFolder.Delete(\"larkwheel-claim-made-here\")",
     "bool true", ""},
    {"Copy", "True when it copied anything (also when single files failed and it went on)",
     "File.WriteUTF8(\"{dir}/tree/b.txt\", \"b\")\nFolder.Create(\"{dir}/copy/sub/a.txt\")\n"
     "$r = Folder.Copy(\"{dir}/tree\", \"{dir}/copy\")",
     "bool true", "~Copying of"},
    {"Copy", "Copies a folder with everything in it into another folder, which is created when missing",
     "Folder.Copy(\"{dir}/tree\", \"{dir}/copy/deep\")\n$r = File.ReadUTF8(\"{dir}/copy/deep/sub/a.txt\")",
     "string a", ""},
    {"Copy", "False when it copied nothing",
     "Folder.Create(\"{dir}/copy/sub/a.txt\")\n$r = Folder.Copy(\"{dir}/tree\", \"{dir}/copy\")",
     "bool false", "~Copying of"},
    {"Copy", "\"Folder.Copy: DestFolderPath must not equals to SourceFolderPath.\" when both are the same",
     "$r = Folder.Copy(\"{dir}/tree\", \"{dir}/tree\")", "none ",
     "Folder.Copy: DestFolderPath must not equals to SourceFolderPath."},
    {"Sync", "every file and folder of the second that the first lacks is deleted, at every depth",
     "File.WriteUTF8(\"{dir}/mirror/own.txt\", \"mine\")\n$s = Folder.Sync(\"{dir}/tree\", "
     "\"{dir}/mirror\")\n"
     "$r = File.Exists(\"{dir}/mirror/own.txt\")\nError.ClearError()",
     "bool false", ""},
    {"Sync", "Sets \"Folder.Sync: SourceFolderPath is not a folder.\"",
     "$r = Folder.Sync(\"{dir}/none\", \"{dir}/mirror\")", "none ",
     "Folder.Sync: SourceFolderPath is not a folder."},
    {"Sync", "\"Folder.Sync: DestFolderPath must not equals to SourceFolderPath.\"",
     "$r = Folder.Sync(\"{dir}/tree\", \"{dir}/tree\")", "none ",
     "Folder.Sync: DestFolderPath must not equals to SourceFolderPath."},
    {"Rename", "True when renamed", "$r = Folder.Rename(\"{dir}/tree\", \"forest\")", "bool true", ""},
    {"Rename", "(a name taken: \"Cannot create a file when that file already exists.\")",
     "$r = Folder.Rename(\"{dir}/tree\", \"in.txt\")", "bool false",
     "Cannot create a file when that file already exists.\r\n"},
    {"Move", "True when moved", "$r = Folder.Move(\"{dir}/tree\", \"{dir}/new/place/tree\")", "bool true",
     ""},
    {"Move", "Sets \"Folder.Move: argument 1 is not a folder.\" when there is no such folder",
     "$r = Folder.Move(\"{dir}/none\", \"{dir}/b\")", "none ", "Folder.Move: argument 1 is not a folder."},
    {"Delete", "True when the folder, or anything in it, was deleted", "$r = Folder.Delete(\"{dir}/tree\")",
     "bool true", ""},
    {"Delete", "Sets \"Folder.Delete: argument 1 is not a folder.\" when there is no such folder",
     "$r = Folder.Delete(\"{dir}/none\")", "none ", "Folder.Delete: argument 1 is not a folder."},

    {"FindFiles", "Path followed by \"/.\" (the folder itself) and by \"/..\" (the folder above it)",
     "$r = \"\"\nForEach ($f In Folder.FindFiles(\"{dir}/tree\", \"*\")) {\n    $r = $r + String.Replace($f, "
     "\"{dir}\", \"\") + \";\"\n}",
     "string /tree/.;/tree/..;/tree/sub;", ""},
    {"FindFiles", "Path followed by \"/\" and each name",
     "Folder.Create(\"larkwheel-claim-find\")\nFile.WriteUTF8(\"larkwheel-claim-find/a.txt\", \"a\")\n"
     "$r = \"\"\nForEach ($f In Folder.FindFiles(\"larkwheel-claim-find\", \"*.txt\")) {\n    $r = $r + "
     "$f\n}\n"
     "Folder.Delete(\"larkwheel-claim-find\")",
     "string larkwheel-claim-find/a.txt", ""},
    {"ListFiles", "relative ones for a relative Path",
     "Folder.Create(\"larkwheel-claim-list\")\nFile.WriteUTF8(\"larkwheel-claim-list/a.txt\", \"a\")\n"
     "$r = \"\"\nForEach ($f In Folder.ListFiles(\"larkwheel-claim-list\")) {\n    $r = $r + $f\n}\n"
     "Folder.Delete(\"larkwheel-claim-list\")",
     "string larkwheel-claim-list/a.txt", ""},
    {"ListFolders", "relative ones for a relative Path",
     "Folder.Create(\"larkwheel-claim-folders/sub\")\n"
     "$r = \"\"\nForEach ($f In Folder.ListFolders(\"larkwheel-claim-folders\")) {\n    $r = $r + $f\n}\n"
     "Folder.Delete(\"larkwheel-claim-folders\")",
     "string larkwheel-claim-folders/sub", ""},
    {"Delete",
     "\"Folder.Delete: Path '...' ends in '.' or '..': name the folder itself.\" when SourceFolderPath ends "
     "in \".\" or \"..\"",
     "$d = Folder.Delete(\"{dir}/tree/sub/..\")\n$r = File.ReadUTF8(\"{dir}/tree/sub/a.txt\")", "string a",
     "~Folder.Delete: Path '"},
    {"Delete",
     "as the entries Folder.FindFiles lists for a folder and its parent do: nothing is deleted then",
     "$d = Folder.Delete(\"{dir}/tree/sub/.\", True)\n$r = File.ReadUTF8(\"{dir}/tree/sub/a.txt\")",
     "string a", "~sub/.' ends in '.' or '..': name the folder itself."},
    {"Move",
     "\"Folder.Move: Path '...' ends in '.' or '..': name the folder itself.\" when SourceFolderPath ends in "
     "\".\" or \"..\"",
     "$m = Folder.Move(\"{dir}/tree/sub/..\", \"{dir}/moved\")\n$r = File.ReadUTF8(\"{dir}/tree/sub/a.txt\")",
     "string a", "~Folder.Move: Path '"},
    {"Move",
     "answers False with the system's text when the move fails (for instance when the new path is taken)",
     "Folder.Create(\"{dir}/taken\")\n$r = Folder.Move(\"{dir}/tree\", \"{dir}/taken\")", "bool false",
     "Cannot create a file when that file already exists.\r\n"},
    {"Rename",
     "\"Folder.Rename: Path '...' ends in '.' or '..': name the folder itself.\" when SourceFolderPath ends "
     "in \".\" or \"..\" (also \".\" and \"..\" alone)",
     "$r = Folder.Rename(\"..\", \"x\")", "none ",
     "Folder.Rename: Path '..' ends in '.' or '..': name the folder itself."},
    {"Rename",
     "\"Folder.Rename: NewFolderName '...' must be a single name, without '/' and other than '.' and '..'.\" "
     "when the new name is no single name",
     "$n = Folder.Rename(\"{dir}/tree/sub\", \"../sub\")\n$r = File.ReadUTF8(\"{dir}/tree/sub/a.txt\")",
     "string a",
     "Folder.Rename: NewFolderName '../sub' must be a single name, without '/' and other than '.' "
     "and '..'."},
    {"Sync",
     "\"Folder.Sync: Path '...' ends in '.' or '..': name the folder itself.\" when DestFolderPath is a path "
     "that ends in \"/.\" or \"/..\"",
     "$s = Folder.Sync(\"{dir}/tree/sub\", \"{dir}/tree/..\")\n$r = File.ReadUTF8(\"{dir}/in.txt\")",
     "string report", "~Folder.Sync: Path '"},
    {"Sync", "lists the files that failed in the error text",
     "$r = Folder.Sync(\"{pipetree}\", \"{dir}/mirror\")", "bool true", "~Copying of '"},
    {"Copy", "a pipe or a device in the tree is such a file (\"The request is not supported.\")",
     "$c = Folder.Copy(\"{pipetree}\", \"{dir}/copy\")\n$r = File.ReadUTF8(\"{dir}/copy/a.txt\")", "string a",
     "~/pipe' failed: The request is not supported.\r\n"},
    {"Sync", "or when it stopped at a failure", "$r = Folder.Sync(\"{pipetree}\", \"{dir}/mirror\", True)",
     "bool false", "~Copying of '"},
    {"ListFolders", "empty when there are none",
     "$r = 0\nForEach ($f In Folder.ListFolders(\"{dir}/tree/sub\")) {\n    $r = $r + 1\n}", "numeric 0", ""},
    // The system's own folder of a process's open files lets nothing in it be deleted, not even by root.
    {"Delete", "items that could not be deleted set the error beside the result",
     "$r = Folder.Delete(\"/proc/self/fd\")", "bool false", "~Deleting of '/proc/self/fd/"},
    {"Copy", "or stopped at a failure", "$r = Folder.Copy(\"{pipetree}\", \"{dir}/copy\", True)",
     "bool false", "~Copying of '"},
    {"Folder", "relative ones for a relative folder",
     "Folder.Create(\"larkwheel-claim-family\")\nFile.WriteUTF8(\"larkwheel-claim-family/a.txt\", \"a\")\n"
     "$r = \"\"\nForEach ($f In Folder.ListFiles(\"larkwheel-claim-family\")) {\n    $r = $r + $f\n}\n"
     "Folder.Delete(\"larkwheel-claim-family\")",
     "string larkwheel-claim-family/a.txt", ""},
    // Xml
    {"CreateXmlDocument", "Makes a new, empty XML document",
     "$doc = Xml.CreateXmlDocument()\n$r = Handle.IsValid($doc)", "bool true", ""},
    {"OpenXmlDocument", "for an empty text \"invalid document structure\"", "$r = Xml.OpenXmlDocument(\"\")",
     "none ", "invalid document structure\r\nwhile parsing:\r\n"},
    {"OpenXmlDocument", "\"input ended before all started tags were ended; last tag started is 'jobs'\"",
     "$r = Xml.OpenXmlDocument(\"<jobs>\")", "none ",
     "input ended before all started tags were ended; last tag started is 'jobs'\r\nwhile "
     "parsing:\r\n<jobs>"},
    {"OpenXmlDocument", "from the file when the text names an existing file",
     "File.WriteUTF8(\"{dir}/a.xml\", \"<a>file</a>\")\n$doc = Xml.OpenXmlDocument(\"{dir}/a.xml\")\n"
     "$r = Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\"))",
     "string file", ""},
    {"DestroyXmlDocument", "Frees a document and every node handle made from it",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\")\n"
     "Xml.DestroyXmlDocument($doc)\n$r = Handle.IsValid($n)",
     "bool false", ""},
    {"GetRootNode", "Gives the node above the document's top element",
     "$doc = Xml.OpenXmlDocument(\"<a>t</a>\")\n$r = "
     "Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\"))",
     "string t", ""},
    {"SelectSingleNode", "taking at each step the first child of that name",
     "$doc = Xml.OpenXmlDocument(\"<a><b>1</b><b>2</b></a>\")\n"
     "$r = Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a/b\"))",
     "string 1", ""},
    {"SelectNodes", "empty when nothing matches",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$r = 0\nForEach ($n In Xml.SelectNodes(Xml.GetRootNode($doc), "
     "\"a/b\")) {\n"
     "    $r = $r + 1\n}",
     "numeric 0", ""},
    {"AddChildNode", "Adds a new, empty element as the last child of a node",
     "$doc = Xml.OpenXmlDocument(\"<a><b/></a>\")\n$c = "
     "Xml.AddChildNode(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\"), \"c\")\n"
     "$r = String.Contains(Xml.ExtractXml($doc), \"<b/>^^n\")",
     "bool true", ""},
    {"AddChildNode", "under the root node of a document that has one, the call fails",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$r = Xml.AddChildNode(Xml.GetRootNode($doc), \"b\")", "none ",
     "Xml.AddChildNode: the document has its root element already; a document has only one."},
    {"AddChildNode", "fail with \"invalid or illegal XML character\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = "
     "Xml.AddChildNode(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\"), "
     "\"bad name\")\n$ok = Handle.IsValid($n)\n$r = Xml.ExtractXml($doc)",
     "none ", "invalid or illegal XML character"},
    {"SetInnerText", "The child elements stay",
     "$doc = Xml.OpenXmlDocument(\"<p>Hello <b>big</b> world</p>\")\n"
     "Xml.SetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"p\"), \"new\")\n$r = "
     "Xml.ExtractXml($doc)",
     "string <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<p>new<b>big</b></p>\n", ""},
    {"GetInnerText", "that is \" world\"",
     "$doc = Xml.OpenXmlDocument(\"<p>Hello <b>big</b> world</p>\")\n"
     "$r = Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"p\"))",
     "string  world", ""},
    {"CreateXmlDocument", "a document handle. It does not fail in normal use",
     "$r = Handle.IsValid(Xml.CreateXmlDocument())", "bool true", ""},
    {"DestroyXmlDocument", "It gives nothing, also when it fails",
     "$doc = Xml.CreateXmlDocument()\n$r = Xml.DestroyXmlDocument($doc)", "none ", ""},
    {"GetRootNode", "a node handle",
     "$doc = Xml.CreateXmlDocument()\n$r = Handle.IsValid(Xml.GetRootNode($doc))", "bool true", ""},
    {"AddChildNode", "a node handle on the new element",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = "
     "Xml.AddChildNode(Xml.SelectSingleNode(Xml.GetRootNode($doc), "
     "\"a\"), \"b\")\nXml.SetInnerText($n, \"t\")\n"
     "$r = Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a/b\"))",
     "string t", ""},
    {"SetInnerText", "nothing. It gives nothing, also when it fails",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$r = "
     "Xml.SetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), "
     "\"a\"), \"t\")",
     "none ", ""},
    {"GetInnerText", "empty when the node holds none",
     "$doc = Xml.OpenXmlDocument(\"<a><b/></a>\")\n$r = "
     "Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), "
     "\"a\"))",
     "string ", ""},
    {"SetAttribute", "nothing. It gives nothing, also when it fails",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$r = "
     "Xml.SetAttribute(Xml.SelectSingleNode(Xml.GetRootNode($doc), "
     "\"a\"), \"n\", \"v\")",
     "none ", ""},
    {"ExtractXml", "the document's XML text",
     "$doc = Xml.OpenXmlDocument(\"<a n='1'/>\")\n$r = Xml.ExtractXml($doc)",
     "string <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<a n=\"1\"/>\n", ""},
    {"RemoveNode", "nothing. It gives nothing, also when it fails",
     "$doc = Xml.OpenXmlDocument(\"<a><b/></a>\")\n$r = "
     "Xml.RemoveNode(Xml.SelectSingleNode(Xml.GetRootNode($doc), "
     "\"a/b\"))",
     "none ", ""},
    {"RemoveAttribute", "nothing. It gives nothing, also when it fails",
     "$doc = Xml.OpenXmlDocument(\"<a n='1'/>\")\n$r = "
     "Xml.RemoveAttribute(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\"), \"n\")",
     "none ", ""},
    {"GetInnerText", "the text is that of its last CDATA section, whatever plain text follows it",
     "$doc = Xml.OpenXmlDocument(\"<q><![CDATA[a < b]]> and more</q>\")\n"
     "$r = Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"q\"))",
     "string a < b", ""},
    {"GetInnerText", "for <q><![CDATA[a < b]]> and more</q> it is \"a < b\"",
     "$doc = Xml.OpenXmlDocument(\"<q>first<![CDATA[one]]>plain<![CDATA[two]]>last</q>\")\n"
     "$r = Xml.GetInnerText(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"q\"))",
     "string two", ""},
    {"SetAttribute", "adding it when the element has none of that name",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$a = Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\")\n"
     "Xml.SetAttribute($a, \"n\", \"v\")\n$r = Xml.GetAttribute($a, \"n\")",
     "string v", ""},
    {"ExtractXml", "Writes a document as XML text",
     "$doc = Xml.OpenXmlDocument(\"<a>t</a>\")\n$r = Xml.ExtractXml($doc)",
     "string <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<a>t</a>\n", ""},
    {"RemoveNode", "Takes a node, with everything in it, out of its document",
     "$doc = "
     "Xml.OpenXmlDocument(\"<a><b><c/></b></"
     "a>\")\nXml.RemoveNode(Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a/b\"))\n"
     "$r = Xml.ExtractXml($doc)",
     "string <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<a/>\n", ""},
    {"RemoveAttribute", "nothing happens when there is none of that name",
     "$doc = Xml.OpenXmlDocument(\"<a n='1'/>\")\n$a = Xml.SelectSingleNode(Xml.GetRootNode($doc), \"a\")\n"
     "Xml.RemoveAttribute($a, \"m\")\nXml.RemoveAttribute($a, \"n\")\n$r = Xml.ExtractXml($doc)",
     "string <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<a/>\n", ""},

    // A node of a freed document, for every function that takes a node
    {"SelectSingleNode",
     "\"Xml.SelectSingleNode: invalid input argument 'handle:Xml:XmlNode'.\" (a node of a freed document)",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.SelectSingleNode($n, \"a\")",
     "none ", "Xml.SelectSingleNode: invalid input argument 'handle:Xml:XmlNode'."},
    {"SelectNodes", "\"Xml.SelectNodes: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.SelectNodes($n, \"a\")",
     "none ", "Xml.SelectNodes: invalid input argument 'handle:Xml:XmlNode'."},
    {"AddChildNode", "\"Xml.AddChildNode: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.AddChildNode($n, \"a\")",
     "none ", "Xml.AddChildNode: invalid input argument 'handle:Xml:XmlNode'."},
    {"SetInnerText", "\"Xml.SetInnerText: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.SetInnerText($n, \"a\")",
     "none ", "Xml.SetInnerText: invalid input argument 'handle:Xml:XmlNode'."},
    {"GetInnerText", "\"Xml.GetInnerText: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.GetInnerText($n)",
     "none ", "Xml.GetInnerText: invalid input argument 'handle:Xml:XmlNode'."},
    {"SetAttribute", "\"Xml.SetAttribute: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.SetAttribute($n, \"a\", \"b\")",
     "none ", "Xml.SetAttribute: invalid input argument 'handle:Xml:XmlNode'."},
    {"GetAttribute", "\"Xml.GetAttribute: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.GetAttribute($n, \"a\")",
     "none ", "Xml.GetAttribute: invalid input argument 'handle:Xml:XmlNode'."},
    {"RemoveNode", "\"Xml.RemoveNode: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.RemoveNode($n)",
     "none ", "Xml.RemoveNode: invalid input argument 'handle:Xml:XmlNode'."},
    {"RemoveAttribute", "\"Xml.RemoveAttribute: invalid input argument 'handle:Xml:XmlNode'.\"",
     "$doc = Xml.OpenXmlDocument(\"<a/>\")\n$n = Xml.GetRootNode($doc)\nXml.DestroyXmlDocument($doc)\n"
     "$r = Xml.RemoveAttribute($n, \"a\")",
     "none ", "Xml.RemoveAttribute: invalid input argument 'handle:Xml:XmlNode'."},

    // Zip
    {"CompressSingleFolder", "Makes a new ZIP archive of a folder with everything in it",
     "$r = Zip.CompressSingleFolder(\"{dir}/tree\", \"{dir}/tree.zip\")", "bool true", ""},
    {"CompressSingleFolder", "\"Zip.CompressSingleFolder: Path '...' is not a valid folder.\"",
     "$r = Zip.CompressSingleFolder(\"{dir}/none\", \"{dir}/tree.zip\")", "none ", "~is not a valid folder."},
    {"CompressSingleFolder", "\"Zip.CompressSingleFolder: Failed to create zip archive '...'.\"",
     "$r = Zip.CompressSingleFolder(\"{dir}/tree\", \"{dir}/none/tree.zip\")", "none ",
     "~Zip.CompressSingleFolder: Failed to create zip archive '"},
    {"CompressSingleFile", "when the archive cannot be written",
     "$r = Zip.CompressSingleFile(\"{dir}/in.txt\", \"{dir}/none/in.zip\")", "none ",
     "~Zip.CompressSingleFile: Failed to create zip archive '"},
    {"CreateZipArchive", "gives a handle to add files and folders to it",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n$r = Handle.IsValid($zip)", "bool true", ""},
    {"CreateZipArchive", "or the text of the failure to create the file",
     "$r = Zip.CreateZipArchive(\"{dir}/none/a.zip\")", "none ", "~"},
    {"FinalizeZipArchive", "True when finished",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\nZip.AddFileToZipArchive($zip, \"{dir}/in.txt\")\n"
     "$r = Zip.FinalizeZipArchive($zip)",
     "bool true", ""},
    {"AddFileToZipArchive", "Adds a file to an open archive under its file name",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n$r = Zip.AddFileToZipArchive($zip, \"{dir}/in.txt\")",
     "bool true", ""},
    {"AddFileToZipArchive", "\"Zip.AddFileToZipArchive: Path '...' is not a valid file.\"",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n$r = Zip.AddFileToZipArchive($zip, \"{dir}/none.txt\")",
     "none ", "~is not a valid file."},
    {"AddFolderToZipArchive", "Adds a folder with everything in it to an open archive",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n$r = Zip.AddFolderToZipArchive($zip, \"{dir}/tree\")",
     "bool true", ""},
    {"AddFolderToZipArchive", "\"Zip.AddFolderToZipArchive: Path '...' is not a valid folder.\"",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n$r = Zip.AddFolderToZipArchive($zip, \"{dir}/none\")",
     "none ", "~is not a valid folder."},
    {"Decompress", "\"Zip.Decompress: Path '...' is not a valid folder.\" when the folder cannot be made",
     "Zip.CompressSingleFile(\"{dir}/in.txt\", \"{dir}/in.zip\")\n$r = Zip.Decompress(\"{dir}/in.zip\", "
     "\"{dir}/in.txt/out\")",
     "none ", "~is not a valid folder."},

    {"CompressSingleFile",
     "\"Cannot read the file '...': \" with the system's reason when the file cannot be read",
     "$r = Zip.CompressSingleFile(\"{pipe}\", \"{dir}/p.zip\")", "none ",
     "~pipe': The request is not supported.\r\n"},
    {"CompressSingleFolder",
     "a pipe or a device in it is refused at once with \"The request is not supported.\"",
     "$r = Zip.CompressSingleFolder(\"{pipetree}\", \"{dir}/t.zip\")", "none ",
     "~pipe': The request is not supported.\r\n"},
    {"AddFileToZipArchive", "\"Cannot read the file '...': \" with the system's reason",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n$r = Zip.AddFileToZipArchive($zip, \"/dev/null\")",
     "none ", "Cannot read the file '/dev/null': The request is not supported.\r\n"},
    {"AddFolderToZipArchive",
     "\"Cannot read the file '...': \" with the system's reason for a file in the folder",
     "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n$r = Zip.AddFolderToZipArchive($zip, \"{pipetree}\")",
     "none ", "~pipe': The request is not supported.\r\n"},
    {"Decompress", "(also for a pipe or a device, which is refused at once)",
     "$r = Zip.Decompress(\"{pipe}\", \"{dir}/out\")", "none ",
     "~Zip.Decompress: Failed to open zip archive '"},
    {"Decompress", "False when an entry was skipped", "$r = Zip.Decompress(\"{outsidezip}\", \"{dir}/out\")",
     "bool false",
     "Zip.Decompress: Some entries were not extracted: '../evil.txt' (its name leads outside the destination "
     "folder)."},
    {"Decompress", "is skipped and the others are unpacked",
     "$z = Zip.Decompress(\"{outsidezip}\", \"{dir}/out\")\n$r = File.ReadUTF8(\"{dir}/out/ok.txt\")",
     "string ok", "~Some entries were not extracted: '../evil.txt'"},
    {"Decompress", "\"Zip.Decompress: Path '...' is not a zip archive.\" for a file that is no archive",
     "$r = Zip.Decompress(\"{dir}/in.txt\", \"{dir}/out\")", "none ", "~' is not a zip archive."},
    {"FinalizeZipArchive", "or the ZIP layer's text",
     "$zip = Zip.CreateZipArchive(\"/dev/full\")\nZip.AddFileToZipArchive($zip, \"{dir}/in.txt\")\n"
     "$r = Zip.FinalizeZipArchive($zip)",
     "none ", "~"},
    // Email
    {"CreateSmtpClient", "Connects to a mail server without encryption (plain SMTP), greets it",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {smtp})\n$r = Handle.IsValid($smtp)", "bool true", ""},
    {"CreateSecureSmtpClient", "starts plain and switches to TLS with STARTTLS",
     "$smtp = Email.CreateSecureSmtpClient(\"127.0.0.1\", {tlssmtp}, SECURE_TLS)\n$r = Handle.IsValid($smtp)",
     "bool true", ""},
    {"CreateSecureSmtpClient", "\"Failed to start TLS connection.\" when the server refuses STARTTLS",
     "$r = Email.CreateSecureSmtpClient(\"127.0.0.1\", {smtp}, SECURE_TLS)", "none ",
     "Failed to start TLS connection."},
    {"CreateSecureSmtpClient", "when a reply or the server's side of the TLS handshake has not come whole",
     "$r = Email.CreateSecureSmtpClient(\"127.0.0.1\", {slowtlshandshake}, SECURE_SSL)", "none ",
     "~Email.CreateSecureSmtpClient: the server 127.0.0.1 did not send its whole reply within "},
    {"CreateSecureSmtpClient", "when a reply or the server's side of the TLS handshake has not come whole",
     "$r = Email.CreateSecureSmtpClient(\"127.0.0.1\", {slowstarttls}, SECURE_TLS)", "none ",
     "~Email.CreateSecureSmtpClient: the server 127.0.0.1 did not send its whole reply within "},
    {"DestroySmtpClient", "Ends the session with the mail server (QUIT) and frees the handle",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {smtp})\nEmail.DestroySmtpClient($smtp)\n$r = "
     "Error.IsError()",
     "bool false", ""},
    {"CreateSmtpClient", "nothing when the connection or login failed",
     "$r = Email.CreateSmtpClient(\"127.0.0.1\", {closed})", "none ", "~Connection refused"},
    {"CreateSecureSmtpClient", "nothing when the connection, the encryption or the login failed",
     "$r = Email.CreateSecureSmtpClient(\"127.0.0.1\", {smtp}, SECURE_TLS)", "none ",
     "Failed to start TLS connection."},
    {"DestroySmtpClient", "It gives nothing, also when it fails",
     "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {smtp})\n$r = Email.DestroySmtpClient($smtp)", "none ",
     ""},
    {"CreateEmailMessage", "Never", "$m = Email.CreateEmailMessage()\n$r = Error.IsError()", "bool false",
     ""},
    {"CreateEmailMessage", "a property read before it is set gives nothing (not an empty text)",
     "$m = Email.CreateEmailMessage()\n$r = $m:Subject", "none ", ""},

    // Ftp
    {"CreateFtpClient", "Connects to an FTP server and logs in",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Handle.IsValid($ftp)", "bool true", ""},
    {"CreateFtpClient", "(\"Connection refused\", a refused login)",
     "$r = Ftp.CreateFtpClient(\"127.0.0.1\", {closed}, \"tester\", \"secret\")", "none ",
     "~Connection refused"},
    {"DestroyFtpClient", "It gives nothing, also when it fails",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.DestroyFtpClient($ftp)", "none ", ""},
    {"Download", "True when everything was downloaded",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$ok = Ftp.Download($ftp, \"reports\", \"{dir}/dl\")\n"
     "If ($ok) { $r = File.ReadUTF8(\"{dir}/dl/reports/May.csv\") }",
     "string may", ""},
    {"CreateDirectory", "When the call fails it gives nothing, not False",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.CreateDirectory($ftp, \"reports/May.csv/x\")", "none ",
     "~"},
    {"IsDirectory", "the server's text when it refuses the listing",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.IsDirectory($ftp, \"no-such/x\")", "none ", "~"},
    {"Upload", "the server's text when it refuses",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.Upload($ftp, \"{dir}/in.txt\", \"no-such/in.txt\")",
     "bool false", "~"},
    {"DestroyFtpClient", "Ends the session (QUIT) and frees the handle",
     "$ftp = Ftp.CreateFtpClient({ftp})\nFtp.DestroyFtpClient($ftp)\n$r = Error.IsError()", "bool false", ""},
    {"Download",
     "\"Failed to create the folder '...': \" and the system's reason when a local folder cannot be made",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.Download($ftp, \"reports\", \"{dir}/in.txt/dl\")",
     "bool false", "~Failed to create the folder '"},
    {"Download", "when a folder's listing names an entry that would lead out of the folder",
     "$ftp = Ftp.CreateFtpClient({hostileftp})\n$r = Ftp.Download($ftp, \"reports\", \"{dir}/dl\")",
     "bool false", "~The server listed an entry outside the folder 'reports'"},

    // Web, Handle
    {"GetPage", "\"The certificate of ... was refused: \"", "$r = Web.GetPage(\"{selfsigned}/page.html\")",
     "none ", "~was refused: "},
    {"GetPage", "An answer longer than 64 MiB", "$r = Web.GetPage(\"{web}/endless\")", "none ",
     "Web.GetPage: the server's answer is longer than 64 MiB, the most a page may take."},
    {"List", "A listing longer than 16 MiB, or one that never ends",
     "$ftp = Ftp.CreateFtpClient({endlessftp})\n$r = Ftp.List($ftp, \"/reports\")", "none ",
     "Ftp.List: the server's listing of '/reports' is longer than 16 MiB, the most a listing may take."},
    {"List", "\"of the current folder\" without Path",
     "$ftp = Ftp.CreateFtpClient({endlessftp})\n$r = Ftp.List($ftp)", "none ", "~of the current folder"},
    {"CreateSmtpClient", "a greeting or other reply longer than 1 MiB",
     "$r = Email.CreateSmtpClient(\"127.0.0.1\", {endlesssmtp})", "none ",
     "Email.CreateSmtpClient: the server's reply is longer than 1 MiB, the most a reply may take."},
    {"CreateFtpClient", "for a greeting or login reply longer than that",
     "$r = Ftp.CreateFtpClient(\"127.0.0.1\", {endlessreplyftp}, \"tester\", \"secret\")", "none ",
     "Ftp.CreateFtpClient: the server's reply is longer than 1 MiB, the most a reply may take."},
    {"OpenXmlDocument", "A file is read up to 64 MiB", "$r = Xml.OpenXmlDocument(\"{bigxml}\")", "none ",
     "~the file is longer than 64 MiB, the most an XML document may take"},
    {"IsValid", "True when the handle holds its open object",
     "$doc = Xml.CreateXmlDocument()\n$r = Handle.IsValid($doc)", "bool true", ""},
};

// Failure texts of the pages that no run here can bring about, and why.
const std::pair<const char*, const char*> kNotShownHere[] = {
    // A lack of memory: the library's own tests bring it about under a limit on the address space,
    // which this process of many threads and peers cannot take.
    {"GetPage", "Web.GetPage: not enough memory to complete the call."},
};

// Statements of the language page and the family pages: every failure's text, numbers and their
// conversions, relative paths.
const Claim kLanguageClaims[] = {
    {"../Language",
     "A failure's text that comes from the system (a file that is missing, a folder that cannot be "
     "made, a program that cannot be started) ends with a line break, CR LF",
     "$read = File.ReadUTF8(\"{dir}/none.txt\")\n$r = Error.GetErrorMessage()",
     "string The system cannot find the file specified.\r\n",
     "The system cannot find the file specified.\r\n"},
    {"../Language", "A failure's text that comes from the system",
     "$made = Folder.Create(\"{dir}\")\n$r = String.Contains(Error.GetErrorMessage(), \"^^l\")", "bool true",
     "~"},
    {"../Language", "9223372036854775807 + 1 gives -9223372036854775808", "$r = 9223372036854775807 + 1",
     "numeric -9223372036854775808", ""},
    {"../Language", "2.5 * 1000000 gives 2.5e+006", "$r = 2.5 * 1000000", "numeric 2.5e+006", ""},
    // Each number statement, for a constant and for a computed value.
    {"../Language", "write 0 - 5 for minus five", "$r = 0 - 5", "numeric -5", ""},
    {"../Language", "from -9223372036854775808 to 9223372036854775807", "$r = 9223372036854775807",
     "numeric 9223372036854775807", ""},
    {"../Language", "9007199254740993 + 1 gives 9007199254740994", "$r = 9007199254740993 + 1",
     "numeric 9007199254740994", ""},
    {"../Language", "the least is written 0 - 9223372036854775808", "$r = 0 - 9223372036854775808",
     "numeric -9223372036854775808", ""},
    {"../Language", "$pi = 3.14159265 holds 3.14159265", "$pi = 3.14159265\n$r = $pi", "numeric 3.14159265",
     ""},
    {"../Language", "$big = 2500000.5 holds 2500000.5", "$big = 2500000.5\n$r = $big", "numeric 2500000.5",
     ""},
    {"../Language", "3.14159265 * 1 gives 3.14159", "$r = 3.14159265 * 1", "numeric 3.14159", ""},
    {"../Language", "7 / 2 gives 3.5", "$r = 7 / 2", "numeric 3.5", ""},
    {"../Language", "the result of every division, is kept to six significant digits", "$r = 10 / 3",
     "numeric 3.33333", ""},
    {"../Language", "a text without digits gives 0", "$r = (0 + \"none\") * 1", "numeric 0", ""},
    {"../Language", "(0 + \"12\") * 1 gives 12", "$r = (0 + \"12\") * 1", "numeric 12", ""},
    {"../Language", "\"\" + 5 is the text \"5\"", "$r = \"\" + 5", "string 5", ""},
    {"File", "counts from the current folder",
     "File.WriteUTF8(\"larkwheel-claim.txt\", \"x\")\n$r = File.ReadUTF8(\"./larkwheel-claim.txt\")\n"
     "File.Delete(\"larkwheel-claim.txt\")",
     "string x", ""},
};

// The check errors the language page quotes, each beside a script the check refuses with it.
const struct {
    // Must occur in the rendered Language page as it stands.
    const char* says;    // the page's words, as the page shows them
    const char* script;  // lines joined by "\n"
    // Compared whole with the message of the exception the parse throws.
    const char* message; // the check's error
} kLanguageCheckClaims[] = {
    {"Syntax error: the whole number 99999999999999999999 does not fit in 64 bits",
     "$same = 99999999999999999999 == 99999999999999999998",
     "Syntax error: the whole number 99999999999999999999 does not fit in 64 bits: whole numbers run from "
     "-9223372036854775808 to 9223372036854775807."},
    {"\"Syntax error: the '}' on line 7 closes no block, so the statements after it would never run.\"",
     "$a = 1\n\n\n\n\n\n}\n$b = 2",
     "Syntax error: the '}' on line 7 closes no block, so the statements after it would never run."},
    {"a line that begins with a comma or an operator (\"Syntax error: the statement on line 2 begins with "
     "',' "
     "and would never run.\")",
     "$x = 1\n, $x = 2", "Syntax error: the statement on line 2 begins with ',' and would never run."},
    {"(\"Syntax error: the block on line 2 follows another item of its line and would never run.\")",
     "$x = 0\n$x = 1, { $x = 2 }",
     "Syntax error: the block on line 2 follows another item of its line and would never run."},
    {"(\"Syntax error: the '+' on line 2 would never count: what parentheses hold ends at a line break, a "
     "';' "
     "or the end of a construct.\")",
     "$a = (1\n+ 2)",
     "Syntax error: the '+' on line 2 would never count: what parentheses hold ends at a line break, a ';' "
     "or "
     "the end of a construct."},
    {"Lines are counted at each line break: CR LF, a lone LF or a lone CR.", "$x = 1\r, $x = 2",
     "Syntax error: the statement on line 2 begins with ',' and would never run."},
};

TEST(HelpBookLanguage, EveryCheckErrorThePageQuotesIsTheCheckOfItsScript) {
    const std::string page = HtmlAsSeen(TempFolder::Read(FunctionsFolder().parent_path() / "Language.htm"));
    for (const auto& claim : kLanguageCheckClaims) {
        SCOPED_TRACE(claim.says);
        EXPECT_NE(page.find(claim.says), std::string::npos) << "the page does not say so";
        Larkwheel::LarkwheelParser parser;
        // Stays when the parse throws nothing, so the comparison shows that the check let the
        // script pass.
        std::string message = "(the check let it pass)";
        try {
            // Only the library's own exception type is caught; any other exception leaves the test
            // as a failure.
            parser.Parse(Utf8ToWide(claim.script));
        } catch (const Larkwheel::Helper::Exception& failure) {
            message = WideToUtf8(failure.message);
        }
        EXPECT_EQ(message, claim.message);
    }
}

// Options builders let the member list below give each peer its options in its initializer; each
// sets one field and leaves the rest as the options type has them.
FtpPeerOptions HostileListing() {
    FtpPeerOptions options;
    options.hostileListing = true;
    return options;
}

FtpPeerOptions EndlessListing() {
    FtpPeerOptions options;
    options.endlessListing = true;
    return options;
}

// True makes the FTP peer used by {endlessreplyftp}, false the SMTP peer used by {endlesssmtp}.
EndlessReplyOptions EndlessGreeting(bool ftp) {
    EndlessReplyOptions options;
    options.ftp = ftp;
    return options;
}

// A reply line without end, for the claims on a line longer than 4 KiB; true for FTP, false for
// SMTP.
EndlessReplyOptions LineWithoutEnd(bool ftp) {
    EndlessReplyOptions options;
    options.ftp = ftp;
    options.lineWithoutEnd = true;
    return options;
}

SmtpPeerOptions StartTls() {
    SmtpPeerOptions options;
    options.security = SmtpSecurity::StartTls;
    return options;
}

// The peers and files every claim's script may use.
class HelpBookClaims : public testing::Test {
protected:
    // Runs once for the whole suite: the script library's functions are installed, and the test CA
    // is trusted in this process, so the HTTPS peer's certificate is accepted while the
    // self-signed peer's is refused.
    static void SetUpTestSuite() {
        InstallScriptLibrary();
        TrustTestCaInThisProcess();
    }

    // Runs before each claim test; the files and pipes here are shared by every claim's run, while
    // each claim's own files live in its scratch folder.
    void SetUp() override {
        // System.Restart and System.Shutdown ask this stand-in, first on the PATH, which answers as
        // systemd does: it refuses when its answer file says so, with its reason on its standard
        // error after a line on its standard output that is none.
        const std::string systemctl = standIn_.Write(
            "bin/systemctl", "#!/bin/sh\n"
                             "if [ \"$(cat '" +
                                 standIn_ / "answer" +
                                 "' 2>/dev/null)\" = refuse ]; then\n"
                                 "  echo 'Hint: the reboot was asked for.'\n"
                                 "  echo 'Failed to reboot system via logind: Access denied' >&2\n"
                                 "  exit 1\n"
                                 "elif [ \"$(cat '" +
                                 standIn_ / "answer" +
                                 "' 2>/dev/null)\" = silent ]; then\n"
                                 "  echo 'Hint: the reboot was asked for.'\n"
                                 "  exit 1\n"
                                 "fi\n");
        // The owner may read, write and run the script, so it can be found and started as a
        // program.
        fs::permissions(systemctl, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        environment_.Set("PATH", (standIn_.Path() / "bin").string() + ":" + (path ? path : ""));
        ASSERT_EQ(systemctl, Platform::FindProgramOnPath("systemctl"));
        // The site's files back the {web}, {secure} and {selfsigned} claims: a page, a body with a
        // NUL after "before", and a body with a byte that is not valid UTF-8.
        site_.Write("page.html", "<p>Grüße</p>");
        // The length 12 (six letters, the NUL, five letters) keeps the NUL and what follows it in
        // the file.
        site_.Write("nul.txt", std::string("before\0after", 12));
        site_.Write("latin1.txt", "caf\xE9 au lait");
        fs::create_directories(ftp_.Home() + "/reports");
        // Both FTP homes hold reports/May.csv with the text "may", which the Download claims read
        // back; the hostile peer needs it so its listing of reports has something to send.
        std::ofstream(ftp_.Home() + "/reports/May.csv", std::ios::binary) << "may";
        fs::create_directories(hostileFtp_.Home() + "/reports");
        std::ofstream(hostileFtp_.Home() + "/reports/May.csv", std::ios::binary) << "may";
        // Message boxes are written to this log, which the MessageBox claims rely on to be
        // answered without a display.
        environment_.Set("LARKWHEEL_MSGBOX_LOG", standIn_ / "boxes.log");
        // An XML file past the 64 MiB a document may take, without writing its bytes.
        std::ofstream(standIn_ / "big.xml", std::ios::binary) << "<a>";
        // Grows the file to 65 * 1024 * 1024 = 68157440 bytes, one MiB past the 64 MiB limit,
        // filled with zero bytes after the "<a>".
        fs::resize_file(standIn_ / "big.xml", 65 * 1024 * 1024);
        // Pipes without a writer, by name and in a tree beside a file, for the functions that read.
        MakePipe(standIn_.Path() / "pipe");
        // Writing the file also makes the pipetree folder that the pipe is then made in.
        standIn_.Write("pipetree/a.txt", "a");
        MakePipe(standIn_.Path() / "pipetree" / "pipe");
        // An archive with an entry whose name leads out of the folder it is unpacked to.
        standIn_.Write("outside.zip", std::string(kOutsideZip, sizeof kOutsideZip - 1));
    }

    std::string Expanded(const std::string& script, const TempFolder& scratch) const {
        const std::string address = "127.0.0.1:";
        std::string text = script;
        // Goes first, so every path a claim builds under {dir} points into that claim's own
        // scratch folder.
        text = Replaced(text, "{dir}", scratch.Path().string());
        text = Replaced(text, "{web}", "http://" + address + std::to_string(web_.Port()));
        text = Replaced(text, "{secure}", "https://" + address + std::to_string(secure_.Port()));
        // Expands to four arguments, host, port, user and password, so a script writes
        // Ftp.CreateFtpClient({ftp}).
        text = Replaced(text, "{ftp}",
                        "\"127.0.0.1\", " + std::to_string(ftp_.Port()) + ", \"tester\", \"secret\"");
        text = Replaced(text, "{ftpport}", std::to_string(ftp_.Port()));
        text = Replaced(text, "{smtp}", std::to_string(smtp_.Port()));
        text = Replaced(text, "{tlssmtp}", std::to_string(tlsSmtp_.Port()));
        text = Replaced(text, "{hostileftp}",
                        "\"127.0.0.1\", " + std::to_string(hostileFtp_.Port()) + ", \"tester\", \"secret\"");
        text = Replaced(text, "{selfsigned}", "https://" + address + std::to_string(selfSigned_.Port()));
        // The port of the peer for the "Connection refused" claims, and of the SMTP handle that
        // IsValid is given after a failed connection.
        text = Replaced(text, "{closed}", std::to_string(closed_.Port()));
        text = Replaced(text, "{silent}", std::to_string(silent_.Port()));
        text = Replaced(text, "{systemctl}", standIn_ / "answer");
        text = Replaced(text, "{endlessftp}",
                        "\"127.0.0.1\", " + std::to_string(endlessFtp_.Port()) + ", \"tester\", \"secret\"");
        text = Replaced(text, "{endlesssmtp}", std::to_string(endlessSmtp_.Port()));
        text = Replaced(text, "{endlessreplyftp}", std::to_string(endlessReplyFtp_.Port()));
        text = Replaced(text, "{bigxml}", standIn_ / "big.xml");
        text = Replaced(text, "{pipetree}", (standIn_.Path() / "pipetree").string());
        text = Replaced(text, "{pipe}", (standIn_.Path() / "pipe").string());
        text = Replaced(text, "{outsidezip}", standIn_ / "outside.zip");
        text = Replaced(text, "{slowtlshandshake}", std::to_string(slowTlsHandshake_.Port()));
        text = Replaced(text, "{slowstarttls}", std::to_string(slowStartTls_.Port()));
        text = Replaced(text, "{slowwebheader}", std::to_string(slowWebHeader_.Port()));
        text = Replaced(text, "{slowwebbody}", std::to_string(slowWebBody_.Port()));
        text = Replaced(text, "{slowftpgreeting}", std::to_string(slowFtpGreeting_.Port()));
        text = Replaced(text, "{slowftpdata}", std::to_string(slowFtpData_.Port()));
        text = Replaced(text, "{slowftppwd}", std::to_string(slowFtpPwd_.Port()));
        text = Replaced(text, "{slowftpmkd}", std::to_string(slowFtpMkd_.Port()));
        text = Replaced(text, "{slowftpstore}", std::to_string(slowFtpStore_.Port()));
        text = Replaced(text, "{slowsmtpgreeting}", std::to_string(slowSmtpGreeting_.Port()));
        text = Replaced(text, "{slowsmtpmail}", std::to_string(slowSmtpMail_.Port()));
        text = Replaced(text, "{slowsmtpmessage}", std::to_string(slowSmtpMessage_.Port()));
        text = Replaced(text, "{lineftp}", std::to_string(lineFtp_.Port()));
        text = Replaced(text, "{linesmtp}", std::to_string(lineSmtp_.Port()));
        return text;
    }

    // Declared first, so it is destroyed after every peer and folder below.
    ScopedEnvironment environment_;
    TempFolder standIn_;
    // Declared before the HTTP peers, because members are built in declaration order and the peers
    // take this folder's path in their initializers.
    TempFolder site_;
    HttpPeer web_{site_.Path().string()};
    // Uses the server certificate that the suite's trusted CA accepts; the self-signed peer beside
    // it is the one whose certificate is refused.
    HttpPeer secure_{site_.Path().string(), &TestCertificates::Get().server};
    HttpPeer selfSigned_{site_.Path().string(), &TestCertificates::Get().selfSigned};
    FtpPeer ftp_;
    // Its listing names an entry that would lead out of the folder, for the Download claim on such
    // entries.
    FtpPeer hostileFtp_{HostileListing()};
    // Backs {endlessftp}, for the claims on a listing longer than 16 MiB.
    FtpPeer endlessFtp_{EndlessListing()};
    SmtpPeer smtp_;
    // Backs {tlssmtp}, whose client switches to TLS with STARTTLS; the plain smtp_ peer is the one
    // that refuses STARTTLS.
    SmtpPeer tlsSmtp_{StartTls()};
    EndlessReplyPeer endlessSmtp_{EndlessGreeting(false)};
    EndlessReplyPeer endlessReplyFtp_{EndlessGreeting(true)};
    // Backs {silent}, for the claim on no answer within the time-out.
    SilentPeer silent_;
    // Backs {closed}, for the claims that expect "Connection refused".
    ClosedPort closed_;
    // Servers that turn to one byte a second (sent or read) at one point, and that send a reply
    // line without end.
    SlowPeer slowTlsHandshake_{{"tls", "handshake"}};
    // Each pair names a protocol and the point where the peer turns slow; every one of them backs
    // a placeholder of the same name in Expanded.
    SlowPeer slowStartTls_{{"smtp", "handshake"}};
    SlowPeer slowWebHeader_{{"http", "header"}};
    SlowPeer slowWebBody_{{"http", "body"}};
    SlowPeer slowFtpGreeting_{{"ftp", "greeting"}};
    SlowPeer slowFtpData_{{"ftp", "data"}};
    // Slow at the PWD reply, which the IsDirectory claim on a late reply waits for.
    SlowPeer slowFtpPwd_{{"ftp", "PWD"}};
    SlowPeer slowFtpMkd_{{"ftp", "MKD"}};
    SlowPeer slowFtpStore_{{"ftp", "store"}};
    SlowPeer slowSmtpGreeting_{{"smtp", "greeting"}};
    SlowPeer slowSmtpMail_{{"smtp", "MAIL"}};
    SlowPeer slowSmtpMessage_{{"smtp", "message"}};
    // The FTP and SMTP peers with a reply line without end back {lineftp} and {linesmtp}.
    EndlessReplyPeer lineFtp_{LineWithoutEnd(true)};
    EndlessReplyPeer lineSmtp_{LineWithoutEnd(false)};
};

// The time-out a claim's script runs with: short where the test waits it out on the silent server,
// generous where every peer answers, as a loaded machine may keep a peer from answering at once.
std::string NetworkTimeoutFor(const std::string& script) {
    // Looks at the unexpanded script, since Expanded replaces the placeholders with ports.
    const bool waitedOut = script.find("{silent}") != std::string::npos;
    // A slow server's reply or transfer is waited out once, for as long as the time-out.
    const bool slow = script.find("{slow") != std::string::npos;
    // The silent server wins over the slow ones, and a script with neither gets the time-out for
    // servers that answer.
    return NetworkTimeoutText(waitedOut ? kSilentSeconds : slow ? kStalledSeconds : kAnsweredSeconds);
}

// Runs every claim of both tables against the installed library: the page must show the words, and
// the script, run in a fresh scratch folder, must leave $r and the error as stated. The errors
// each run set are kept per page, and so are the pages with a claim that ends without an error,
// for the coverage check after the loop.
TEST_F(HelpBookClaims, EveryStatementOnResultsAndFailuresHoldsAgainstTheFunctions) {
    std::vector<Claim> claims(std::begin(kClaims), std::end(kClaims));
    // The language claims name their pages relative to the function folder, "../Language" for the
    // Language page and "File" for a family page.
    claims.insert(claims.end(), std::begin(kLanguageClaims), std::end(kLanguageClaims));
    std::map<std::string, std::vector<std::string>> errorsOfPage; // what the claims' runs set
    std::set<std::string> pagesWithAResult;                       // a claim ends without an error
    for (const Claim& claim : claims) {
        SCOPED_TRACE(std::string(claim.page) + ": " + claim.says);
        // A page that lacks the words fails the claim, but its script still runs.
        EXPECT_NE(PageText(claim.page).find(claim.says), std::string::npos) << "the page does not say so";
        TempFolder scratch;
        // A fresh folder per claim, so claims that write, rename or delete cannot change what the
        // next one sees; in.txt holds 6 bytes, the size the GetFileSize claim expects.
        scratch.Write("in.txt", "report");
        scratch.Write("tree/sub/a.txt", "a");
        const std::string script = Expanded(claim.script, scratch);
        // Set for each claim from its own script, before its parse and run.
        environment_.Set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutFor(claim.script));
        Larkwheel::LarkwheelParser parser;
        try {
            parser.Parse(Utf8ToWide(script));
            parser.Run();
        } catch (const Larkwheel::Helper::Exception& failure) {
            // A parse or run that throws is reported with the expanded script and records nothing
            // for the page, so that page's coverage checks below may fail as well.
            ADD_FAILURE() << script << "\n" << WideToUtf8(failure.message);
            continue;
        }
        // A script that never sets $r is shown as "<unset>".
        const Larkwheel::Value* value = parser.variables.Get(u"$r", u"");
        // Type and text joined by one space, for example "numeric 6", "bool false" or "none ".
        EXPECT_EQ(value ? WideToUtf8(value->Type() + u" " + value->GetText()) : "<unset>", claim.result)
            << script;
        // The message is read only when the error flag is set; otherwise the run counts as ending
        // without an error.
        const std::string error = parser.error.error ? WideToUtf8(parser.error.GetMessage()) : "";
        const std::string expected = claim.error;
        // A leading "~" asks for a non-empty error that contains the rest; any other expectation
        // must equal the error, where "" means no error at all.
        if (expected.rfind("~", 0) == 0) {
            EXPECT_NE(error, "") << script;
            EXPECT_NE(error.find(expected.substr(1)), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, expected) << script;
        }
        // Every run's error is recorded, also an empty one, under the page key of the claim.
        errorsOfPage[claim.page].push_back(error);
        // Only a claim that expects no error counts as a claim on what a successful call gives.
        if (expected.empty()) {
            pagesWithAResult.insert(claim.page);
        }
    }

    // The table covers the book: every function page has a claim on what a call gives, and every
    // failure text its Fails paragraph quotes, apart from the missing arguments (which the next
    // test covers), is one that a claim's run set.
    Larkwheel::FunctionRegistry& registry = Larkwheel::FunctionRegistry::Instance();
    // Walks every function the registry holds; a function's key names its page and the claims'
    // page field.
    for (const std::u16string& space : registry.ListNamespaces()) {
        for (const auto& [name, function] : registry.GetNamespaceFunctions(space)) {
            const std::string key = WideToUtf8(function->GetKey());
            SCOPED_TRACE(key + ".htm");
            // The set holds each key once, so 1 means at least one claim on the page ended without
            // an error.
            EXPECT_EQ(pagesWithAResult.count(key), 1u) << "no claim on what a call gives";
            for (const std::string& quoted : QuotedTexts(FailsText(key))) {
                // Missing-argument texts are left to the next test.
                if (IsMissingArgumentText(quoted)) {
                    continue;
                }
                // A text is excused only for the exact page and the exact quoted text of an entry.
                if (std::any_of(std::begin(kNotShownHere), std::end(kNotShownHere), [&](const auto& excused) {
                        return key == excused.first && quoted == excused.second;
                    })) {
                    continue;
                }
                // Looking a page up with operator[] adds an empty list for a page no claim ran,
                // and an empty list matches no quoted text.
                const std::vector<std::string>& errors = errorsOfPage[key];
                EXPECT_TRUE(
                    std::any_of(errors.begin(), errors.end(),
                                [&quoted](const std::string& error) { return MatchesQuoted(error, quoted); }))
                    << "no claim shows \"" << quoted << "\"";
            }
        }
    }
}

// Every missing-argument text a Fails paragraph quotes is the one the function gives when the
// argument is left out (each argument in turn, those before it given), and each one it gives is
// quoted.
TEST_F(HelpBookClaims, EveryMissingArgumentTextOfAPageIsTheOneTheFunctionGives) {
    // The scratch folder gives {dir} a place for the ZIP archive below.
    TempFolder scratch;
    // A value of each parameter type that passes the function's own tests.
    Larkwheel::LarkwheelParser values;
    // One parser run makes a value of every parameter type the registered functions take; the SMTP
    // and FTP handles need their live peers, so they are made after the fixture's SetUp.
    values.Parse(
        Utf8ToWide(Expanded("$string = \"x\"\n$numeric = 1\n$bool = True\n"
                            "$datetime = DateTime.GetCurrentDateTime()\n"
                            "$document = Xml.CreateXmlDocument()\n$node = Xml.GetRootNode($document)\n"
                            "$message = Email.CreateEmailMessage()\n"
                            "$smtp = Email.CreateSmtpClient(\"127.0.0.1\", {smtp})\n"
                            "$ftp = Ftp.CreateFtpClient({ftp})\n"
                            "$zip = Zip.CreateZipArchive(\"{dir}/a.zip\")\n",
                            scratch)));
    values.Run();
    // A failed setup would pass broken values to every function below, so the test stops here.
    ASSERT_FALSE(values.error.error) << WideToUtf8(values.error.GetMessage());
    // Keyed by the type names that GetParameterTypes gives; a function with a parameter type
    // missing here stops the test at the assertion in the loop.
    const std::map<std::u16string, std::u16string> variableOfType = {
        {u"string", u"$string"},
        {u"numeric", u"$numeric"},
        {u"bool", u"$bool"},
        {u"datetime", u"$datetime"},
        {u"handle:Xml:XmlDocument", u"$document"},
        {u"handle:Xml:XmlNode", u"$node"},
        {u"object:Email:EmailMessage", u"$message"},
        {u"handle:Email:SmtpClient", u"$smtp"},
        {u"handle:Ftp:FtpClient", u"$ftp"},
        {u"handle:Zip:ZipArchive", u"$zip"},
    };

    Larkwheel::FunctionRegistry& registry = Larkwheel::FunctionRegistry::Instance();
    for (const std::u16string& space : registry.ListNamespaces()) {
        for (const auto& [name, function] : registry.GetNamespaceFunctions(space)) {
            const std::string key = WideToUtf8(function->GetKey());
            SCOPED_TRACE(key + ".htm");
            const std::vector<std::u16string> types = function->GetParameterTypes();
            const int32_t count = function->GetRequiredParameterCount();
            // A negative count stands for all parameters required: with three types and -1, all
            // three are tried as missing; with a count of 1, only the first.
            const size_t required = count < 0 ? types.size() : static_cast<size_t>(count);
            std::set<std::string> given;
            // Each pass gives the arguments before the missing one and none after it, so the call
            // lacks exactly argument missing + 1; for two required parameters the function is
            // called with no argument and then with the first only.
            for (size_t missing = 0; missing < required; ++missing) {
                Larkwheel::LarkwheelParser parser;
                // The call reports its error into this pass's own parser, so each pass starts with
                // no error.
                std::unique_ptr<Larkwheel::FunctionTemplate> call(function->New(false, &parser.error));
                for (size_t i = 0; i < missing; ++i) {
                    const auto variable = variableOfType.find(types[i]);
                    ASSERT_NE(variable, variableOfType.end()) << "no value of type " << WideToUtf8(types[i]);
                    // Each argument is the matching value of the setup run, looked up by its
                    // parameter type.
                    call->arguments.emplace_back(std::shared_ptr<Larkwheel::Value>(
                        Larkwheel::Value::Clone(values.variables.Get(variable->second, u""))));
                }
                call->Invoke();
                // Leaving out a required argument must set an error; the argument is counted from
                // 1 in the message.
                EXPECT_TRUE(parser.error.error) << "argument " << missing + 1;
                // Equal messages collapse into one entry of the set.
                given.insert(WideToUtf8(parser.error.GetMessage()));
            }
            // Both sets must be equal: every text the page states is given, and every text given
            // is stated; a function without required parameters gives none, so its page must state
            // none.
            EXPECT_EQ(StatedMissingArgumentTexts(FailsText(key)), given);
        }
    }
}

// What a page's Result says a failed call gives: "nothing", "False" or "0", and what it gives when
// an argument is missing, where that differs. Empty when the page says the function does not fail.
struct FailureResult {
    // "nothing", "False" or "0", as the page words it; empty when the page says the function does
    // not fail.
    std::string stated;
    // What a call without its arguments gives, in the same words.
    std::string missingArgument;
};

// Reads the Result text of a page into failure. "It does not fail" is checked first and leaves
// failure empty; "It gives nothing, also when it fails" sets both fields to "nothing". Otherwise
// the sentence "When the call fails it gives False (nothing for a missing argument)" gives "False"
// and "nothing", and the same sentence without the parentheses gives "False" for both. Without any
// of these sentences it returns false.
bool ReadFailureResult(const std::string& result, FailureResult& failure) {
    if (result.find("It does not fail") != std::string::npos) {
        return true;
    }
    if (result.find("It gives nothing, also when it fails") != std::string::npos) {
        failure = {"nothing", "nothing"};
        return true;
    }
    std::smatch said;
    if (!std::regex_search(
            result, said,
            std::regex("When the call fails it gives (nothing|False|0)( \\(nothing for a missing "
                       "argument[^)]*\\))?"))) {
        return false;
    }
    failure.stated = said[1];
    // Only the parenthesised remark makes a missing argument give something other than the stated
    // failure.
    failure.missingArgument = said[2].matched ? "nothing" : failure.stated;
    return true;
}

// Puts a value in the page's words: no value or a value of type none is "nothing", a bool is
// "True" or "False", and any other value is its text, for example "0" for numeric 0.
std::string Given(const Larkwheel::Value* value) {
    if (value == nullptr || value->Type() == u"none") {
        return "nothing";
    }
    if (value->Type() == u"bool") {
        return value->GetText() == u"true" ? "True" : "False";
    }
    return WideToUtf8(value->GetText());
}

// Every function page's Result must say what a failed call gives. A function that can fail must
// name Error.IsError() there, and one with required parameters is called with none and must set
// the error and give what the page states for a missing argument.
TEST(HelpBookFailures, EveryFunctionPageSaysWhatAFailedCallGivesAndHowToTestIt) {
    InstallScriptLibrary();
    Larkwheel::FunctionRegistry& registry = Larkwheel::FunctionRegistry::Instance();
    size_t called = 0;
    for (const std::u16string& space : registry.ListNamespaces()) {
        for (const auto& [name, function] : registry.GetNamespaceFunctions(space)) {
            const std::string key = WideToUtf8(function->GetKey());
            SCOPED_TRACE(WideToUtf8(function->GetNamespace() + u"." + function->GetName()) + " (" + key +
                         ".htm)");
            const std::string result = ResultText(key);
            FailureResult failure;
            // A page without a sentence on a failed call is reported, and its function is not
            // called.
            if (!ReadFailureResult(result, failure)) {
                ADD_FAILURE() << "no sentence on a failed call: " << result;
                continue;
            }
            // A function that does not fail needs nothing more.
            if (failure.stated.empty()) {
                continue;
            }
            EXPECT_NE(result.find("Error.IsError()"), std::string::npos) << result;
            // Without parameters, or with none required, a call without arguments is no failure to
            // check.
            if (function->GetParameterNames().empty() || function->GetRequiredParameterCount() == 0) {
                continue;
            }
            // Called without its arguments, as a script whose variable was never set calls it.
            Larkwheel::LarkwheelParser parser;
            std::unique_ptr<Larkwheel::FunctionTemplate> call(function->New(false, &parser.error));
            call->Invoke();
            EXPECT_TRUE(parser.error.error);
            // The result is taken from the call itself, as no script variable holds it.
            EXPECT_EQ(Given(call->TakeResult().get()), failure.missingArgument);
            ++called;
        }
    }
    // Counts the functions actually called, so a registry that lists few functions cannot pass the
    // test unnoticed.
    EXPECT_GE(called, 70u);
}

// MessageBox.ShowQuestion's statement on a box that no one can see: without a display (and without
// the test log of boxes) it is answered with the button that does nothing.
TEST(HelpBookUnattended, AQuestionNoOneCanSeeIsAnsweredWithTheButtonThatDoesNothing) {
    // Installs the library itself, as this test has no fixture.
    InstallScriptLibrary();
    EXPECT_NE(
        PageText("ShowQuestion")
            .find("Without anyone to ask, the answer that does nothing (BTN_NO, or BTN_CANCEL where the box "
                  "has Cancel)"),
        std::string::npos);
    ScopedEnvironment environment;
    for (const char* name : {"LARKWHEEL_MSGBOX_LOG", "DISPLAY", "WAYLAND_DISPLAY"}) {
        // Without the box log and without an X or Wayland display there is no one to ask, which is
        // the case the page describes.
        environment.Unset(name);
    }
    Larkwheel::LarkwheelParser parser;
    // A yes/no box must answer BTN_NO and a yes/no/cancel box BTN_CANCEL; each comparison leaves
    // true in its variable.
    parser.Parse(
        u"$no = MessageBox.ShowQuestion(\"Go on?\", \"Job\", BUTTONS_YES_NO) == BTN_NO\n"
        u"$cancel = MessageBox.ShowQuestion(\"Go on?\", \"Job\", BUTTONS_YES_NO_CANCEL) == BTN_CANCEL\n");
    parser.Run();
    // Answering without anyone to ask is no failure of the call.
    EXPECT_FALSE(parser.error.error) << WideToUtf8(parser.error.GetMessage());
    for (const char16_t* name : {u"$no", u"$cancel"}) {
        const Larkwheel::Value* value = parser.variables.Get(name, u"");
        // A variable the run did not set shows as "<unset>".
        EXPECT_EQ(value ? WideToUtf8(value->GetText()) : "<unset>", "true") << WideToUtf8(name);
    }
}

// File.GetLastModifiedTime's statement on the datetime 0 of a failed call: the DateTime functions
// take it apart in local time, so the year is 1969 west of Greenwich.
TEST(HelpBookLocalTime, TheDatetimeOfAFailedCallIs1970OrWestOfGreenwich1969) {
    InstallScriptLibrary();
    EXPECT_NE(PageText("GetLastModifiedTime").find("DateTime.GetYear gives 1970, or 1969 west of Greenwich"),
              std::string::npos);
    // POSIX zone strings: UTC0 is Greenwich, CET-1 one hour east, EST5 five hours west. The
    // datetime 0 is midnight of 1 January 1970 at Greenwich; five hours west it is 19:00 on 31
    // December 1969, so the year is 1969 there and 1970 in the other two.
    const std::pair<const char*, const char*> zones[] = {
        {"UTC0", "1970"}, {"CET-1", "1970"}, {"EST5", "1969"}};
    for (const auto& [zone, year] : zones) {
        SCOPED_TRACE(zone);
        ScopedEnvironment environment;
        environment.Set("TZ", zone);
        // The zone is read again from the TZ just set, before the DateTime functions take the
        // moment apart.
        tzset(); // the zone is read once per process otherwise
        Larkwheel::LarkwheelParser parser;
        // A missing folder on the way makes the call fail, which gives the datetime 0.
        parser.Parse(u"$r = DateTime.GetYear(File.GetLastModifiedTime(\"/no-such-folder/none.txt\"))");
        parser.Run();
        const Larkwheel::Value* value = parser.variables.Get(u"$r", u"");
        EXPECT_EQ(value ? WideToUtf8(value->GetText()) : "<unset>", year);
        // The folder on the way is missing, so the system's text is the one for a path, not for a
        // file.
        EXPECT_EQ(WideToUtf8(parser.error.GetMessage()), "The system cannot find the path specified.\r\n");
    }
    // Read once more after the loop, so the process goes on with the zone its environment has by
    // then.
    tzset();
}

// Walks every .htm page of the book: no page may mention the README, and every link that stays in
// the book must lead to an existing file, resolved from the folder of the page that holds it.
TEST(HelpBookLinks, EveryLinkLeadsToAPageOfTheBookAndNoPageSendsTheReaderElsewhere) {
    const fs::path book = FunctionsFolder().parent_path();
    // Group 1 is the link's target without its fragment; a fragment alone, as in href="#top",
    // leaves the target empty.
    const std::regex link("href=\"([^\"#]*)(#[^\"]*)?\"");
    size_t links = 0;
    for (const auto& entry : fs::recursive_directory_iterator(book)) {
        if (entry.path().extension() != ".htm") {
            continue;
        }
        const std::string html = TempFolder::Read(entry.path());
        SCOPED_TRACE(fs::relative(entry.path(), book).string());
        // The README lies in the sources, which the installation does not carry.
        EXPECT_EQ(HtmlAsSeen(html).find("README"), std::string::npos);
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target.empty() || target.find("://") != std::string::npos) {
                continue;
            }
            // The target is resolved against the folder of the page that holds it, as a browser
            // resolves a relative link.
            EXPECT_TRUE(fs::exists(entry.path().parent_path() / target)) << target;
            ++links;
        }
    }
    // At least 101 links must have been checked, so a book built without its pages, or pages
    // without links, does not pass.
    EXPECT_GT(links, 100u);
}

} // namespace book_claims
