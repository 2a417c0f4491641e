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
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;
using namespace Larkwheel::Testing;

// Named, as the test files are compiled several to a unit.
namespace book_claims {

fs::path FunctionsFolder() {
    return fs::path(LARKWHEEL_BINARY_DIR) / "app" / "help" / "functions";
}

// The page of the function with that help key, as a reader sees it.
std::string PageText(const std::string& key) {
    return HtmlAsSeen(TempFolder::Read(FunctionsFolder() / (key + ".htm")));
}

// The Result paragraph of that page, as a reader sees it.
std::string ResultText(const std::string& key) {
    std::string html = TempFolder::Read(FunctionsFolder() / (key + ".htm"));
    std::smatch result;
    if (!std::regex_search(html, result, std::regex("<h3>Result</h3>([\\s\\S]*?)<h3>"))) {
        return "";
    }
    return HtmlAsSeen(result[1]);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// One statement of the book and how to see it hold.
struct Claim {
    const char* page;   // the function's help key (its page is functions/<key>.htm)
    const char* says;   // the book's words, as the page shows them
    const char* script; // sets $r; {dir} is a fresh scratch folder, the other braces name peers
    const char* result; // "<type> <text>" of $r after the run
    const char* error;  // the script's error at the end: "" none; "~text" one that contains text
};

// The statements on results and failures of the function pages that a script can check here.
// System.Restart and System.Shutdown are left out: tried here they might be granted.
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

    // Ftp
    {"CreateFtpClient", "nothing when the connection or login failed",
     "$r = Ftp.CreateFtpClient(\"127.0.0.1\", {ftpport}, \"tester\", \"wrong\")", "none ", "~530"},
    {"List", "an array of the names the server gives, one per entry",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = 0\nForEach ($name In Ftp.List($ftp, \"reports\")) {\n"
     "    $r = $r + 1\n}",
     "numeric 1", ""},
    {"List", "the server's text when it refuses the listing; the result is then nothing",
     "$ftp = Ftp.CreateFtpClient({ftp})\n$r = Ftp.List($ftp, \"no-such-folder\")", "none ", "~550"},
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
    {"Exists1", "When the answer is False, the script's error is set too",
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
};

// A statement of the language page on every failure's text.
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
};

// The peers and files every claim's script may use.
class HelpBookClaims : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallScriptLibrary();
        TrustTestCaInThisProcess();
    }

    void SetUp() override {
        site_.Write("page.html", "<p>Grüße</p>");
        site_.Write("nul.txt", std::string("before\0after", 12));
        site_.Write("latin1.txt", "caf\xE9 au lait");
        fs::create_directories(ftp_.Home() + "/reports");
        std::ofstream(ftp_.Home() + "/reports/May.csv", std::ios::binary) << "may";
    }

    std::string Expanded(const std::string& script, const TempFolder& scratch) const {
        const std::string address = "127.0.0.1:";
        std::string text = script;
        text = Replaced(text, "{dir}", scratch.Path().string());
        text = Replaced(text, "{web}", "http://" + address + std::to_string(web_.Port()));
        text = Replaced(text, "{secure}", "https://" + address + std::to_string(secure_.Port()));
        text = Replaced(text, "{ftp}",
                        "\"127.0.0.1\", " + std::to_string(ftp_.Port()) + ", \"tester\", \"secret\"");
        text = Replaced(text, "{ftpport}", std::to_string(ftp_.Port()));
        text = Replaced(text, "{smtp}", std::to_string(smtp_.Port()));
        text = Replaced(text, "{closed}", std::to_string(closed_.Port()));
        text = Replaced(text, "{silent}", std::to_string(silent_.Port()));
        return text;
    }

    ScopedEnvironment environment_;
    TempFolder site_;
    HttpPeer web_{site_.Path().string()};
    HttpPeer secure_{site_.Path().string(), &TestCertificates::Get().server};
    FtpPeer ftp_;
    SmtpPeer smtp_;
    SilentPeer silent_;
    ClosedPort closed_;
};

// The time-out a claim's script runs with: short where the test waits it out on the silent server,
// generous where every peer answers, as a loaded machine may keep a peer from answering at once.
std::string NetworkTimeoutFor(const std::string& script) {
    const bool waitedOut = script.find("{silent}") != std::string::npos;
    return NetworkTimeoutText(waitedOut ? kSilentSeconds : kAnsweredSeconds);
}

TEST_F(HelpBookClaims, EveryStatementOnResultsAndFailuresHoldsAgainstTheFunctions) {
    std::vector<Claim> claims(std::begin(kClaims), std::end(kClaims));
    claims.insert(claims.end(), std::begin(kLanguageClaims), std::end(kLanguageClaims));
    for (const Claim& claim : claims) {
        SCOPED_TRACE(std::string(claim.page) + ": " + claim.says);
        EXPECT_NE(PageText(claim.page).find(claim.says), std::string::npos) << "the page does not say so";
        TempFolder scratch;
        scratch.Write("in.txt", "report");
        scratch.Write("tree/sub/a.txt", "a");
        const std::string script = Expanded(claim.script, scratch);
        environment_.Set("LARKWHEEL_NETWORK_TIMEOUT", NetworkTimeoutFor(claim.script));
        Larkwheel::LarkwheelParser parser;
        try {
            parser.Parse(Utf8ToWide(script));
            parser.Run();
        } catch (const Larkwheel::Helper::Exception& failure) {
            ADD_FAILURE() << script << "\n" << WideToUtf8(failure.message);
            continue;
        }
        const Larkwheel::Value* value = parser.variables.Get(u"$r", u"");
        EXPECT_EQ(value ? WideToUtf8(value->Type() + u" " + value->GetText()) : "<unset>", claim.result)
            << script;
        const std::string error = parser.error.error ? WideToUtf8(parser.error.GetMessage()) : "";
        const std::string expected = claim.error;
        if (expected.rfind("~", 0) == 0) {
            EXPECT_NE(error, "") << script;
            EXPECT_NE(error.find(expected.substr(1)), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, expected) << script;
        }
    }
}

// What a page's Result says a failed call gives: "nothing", "False" or "0", and what it gives when
// an argument is missing, where that differs. Empty when the page says the function does not fail.
struct FailureResult {
    std::string stated;
    std::string missingArgument;
};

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
    failure.missingArgument = said[2].matched ? "nothing" : failure.stated;
    return true;
}

std::string Given(const Larkwheel::Value* value) {
    if (value == nullptr || value->Type() == u"none") {
        return "nothing";
    }
    if (value->Type() == u"bool") {
        return value->GetText() == u"true" ? "True" : "False";
    }
    return WideToUtf8(value->GetText());
}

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
            if (!ReadFailureResult(result, failure)) {
                ADD_FAILURE() << "no sentence on a failed call: " << result;
                continue;
            }
            if (failure.stated.empty()) {
                continue;
            }
            EXPECT_NE(result.find("Error.IsError()"), std::string::npos) << result;
            if (function->GetParameterNames().empty() || function->GetRequiredParameterCount() == 0) {
                continue;
            }
            // Called without its arguments, as a script whose variable was never set calls it.
            Larkwheel::LarkwheelParser parser;
            std::unique_ptr<Larkwheel::FunctionTemplate> call(function->New(false, &parser.error));
            call->Invoke();
            EXPECT_TRUE(parser.error.error);
            EXPECT_EQ(Given(call->TakeResult().get()), failure.missingArgument);
            ++called;
        }
    }
    EXPECT_GE(called, 70u);
}

TEST(HelpBookLinks, EveryLinkLeadsToAPageOfTheBookAndNoPageSendsTheReaderElsewhere) {
    const fs::path book = FunctionsFolder().parent_path();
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
            EXPECT_TRUE(fs::exists(entry.path().parent_path() / target)) << target;
            ++links;
        }
    }
    EXPECT_GT(links, 100u);
}

} // namespace book_claims
