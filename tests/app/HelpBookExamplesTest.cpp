// The help book teaches only what the interpreter does: every script the book shows passes the
// check, every one that needs no server or person runs without an error and ends with the results
// its comments state, every text constant it
// quotes is one, and its tables of escapes, named constants and operators are the interpreter's.
// The book is read as the build writes it (the folder that is zipped into LarkwheelHelp.htb).
#include "app/common/ScriptLibrary.h"
#include "app/editor/MakeExe.h"
#include "app/fixtures/HtmlText.h"
#include "app/fixtures/ProgramRun.h"
#include "app/fixtures/ScopedEnvironment.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/Entity.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/Token.h"
#include "interpreter/TokenPrototypes.h"
#include "interpreter/Value.h"
#include "interpreter/expressions/ConstantExpression.h"
#include "interpreter/tokens/ConstantTokens.h"
#include "platform/dialogs/MessageBox.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

namespace {

// The folder the book's examples keep their files in; each run gets a fresh one in its place.
const std::string kExampleFolder = "/tmp/larkwheel-example";

fs::path BookFolder() {
    return fs::path(LARKWHEEL_BINARY_DIR) / "app" / "help";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct BookScript {
    std::string page;
    std::string script;
    bool runs = false; // an example that needs no server, display or person
};

// Every <pre> of every page: the book's examples. Those of class "example" run anywhere.
std::vector<BookScript> BookScripts() {
    std::vector<BookScript> scripts;
    const std::regex pre("<pre( class=\"([^\"]*)\")?>([\\s\\S]*?)</pre>");
    for (const auto& entry : fs::recursive_directory_iterator(BookFolder())) {
        if (entry.path().extension() != ".htm") {
            continue;
        }
        std::string html = TempFolder::Read(entry.path());
        for (std::sregex_iterator it(html.begin(), html.end(), pre), end; it != end; ++it) {
            scripts.push_back({fs::relative(entry.path(), BookFolder()).string(), HtmlUnescaped((*it)[3]),
                               (*it)[2] == "example"});
        }
    }
    return scripts;
}

// Every inline <code> of the book that is a text constant ("..." and what follows it).
std::vector<BookScript> QuotedTexts() {
    std::vector<BookScript> texts;
    const std::regex code("<code>(\"[\\s\\S]*?)</code>");
    for (const auto& entry : fs::recursive_directory_iterator(BookFolder())) {
        if (entry.path().extension() != ".htm") {
            continue;
        }
        std::string html = TempFolder::Read(entry.path());
        for (std::sregex_iterator it(html.begin(), html.end(), code), end; it != end; ++it) {
            texts.push_back(
                {fs::relative(entry.path(), BookFolder()).string(), HtmlUnescaped((*it)[1]), false});
        }
    }
    return texts;
}

// The error the check gives the script, "" when it passes.
std::string CheckError(const std::string& script) {
    try {
        Larkwheel::LarkwheelParser parser;
        parser.Parse(Utf8ToWide(script));
        return "";
    } catch (const Larkwheel::Helper::Exception& error) {
        return WideToUtf8(error.message);
    }
}

// What an example states of a variable in a comment: "// $text is "xy"" (a text, in quotes) or
// "// $size is 10" (a number or a bool).
struct StatedResult {
    std::string variable;
    std::string text; // the value's text, without the quotes of a text
    std::string line;
};

std::vector<StatedResult> StatedResults(const std::string& script) {
    std::vector<StatedResult> stated;
    const std::regex statement("//\\s*(\\$\\w+) is (\"([^\"]*)\"|[-0-9.]+|True|False)\\s*$");
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, statement)) {
            std::string value = match[3].matched ? match[3].str() : match[2].str();
            if (value == "True" || value == "False") {
                value = value == "True" ? "true" : "false";
            }
            stated.push_back({match[1], value, line});
        }
    }
    return stated;
}

// The error the script ends with, checked and run: "" when it ends without one. Each variable that
// the script states a result of must end with that result.
std::string RunError(const std::string& script) {
    try {
        Larkwheel::LarkwheelParser parser;
        parser.Parse(Utf8ToWide(script));
        parser.Run();
        std::string wrong;
        for (const StatedResult& stated : StatedResults(script)) {
            const Larkwheel::Value* value = parser.variables.Get(Utf8ToWide(stated.variable), u"");
            const std::string got = value != nullptr ? WideToUtf8(value->GetText()) : "(not set)";
            if (got != stated.text) {
                wrong += "\"" + stated.line + "\" but " + stated.variable + " is \"" + got + "\"\n";
            }
        }
        if (!wrong.empty()) {
            return wrong;
        }
        return parser.error.error ? "left its error set: " + WideToUtf8(parser.error.GetMessage()) : "";
    } catch (const Larkwheel::Helper::Exception& error) {
        return WideToUtf8(error.message);
    }
}

// The rows of the page's table of that class: the <code> texts of each row's first two cells.
std::vector<std::pair<std::string, std::string>> TableRows(const std::string& page, const std::string& name) {
    std::string html = TempFolder::Read(BookFolder() / page);
    std::smatch table;
    std::regex tableExpression("<table class=\"" + name + "\"[^>]*>([\\s\\S]*?)</table>");
    if (!std::regex_search(html, table, tableExpression)) {
        return {};
    }
    std::vector<std::pair<std::string, std::string>> rows;
    const std::regex row("<tr><td><code>([^<]*)</code></td><td>(<code>)?([^<]*)(</code>)?</td>");
    std::string body = table[1];
    for (std::sregex_iterator it(body.begin(), body.end(), row), end; it != end; ++it) {
        rows.emplace_back(HtmlUnescaped((*it)[1]), HtmlUnescaped((*it)[3]));
    }
    return rows;
}

class HelpBook : public testing::Test {
protected:
    // The program's own once-only installation, so that the program's tests may run after these.
    static void SetUpTestSuite() { InstallScriptLibrary(); }
    void SetUp() override { ASSERT_TRUE(fs::exists(BookFolder() / "Language.htm")) << BookFolder(); }
};

TEST_F(HelpBook, EveryExamplePassesTheCheckAndThoseThatNeedNothingRunTwiceWithoutAnError) {
    std::vector<BookScript> scripts = BookScripts();
    // Every function page has one at least.
    ASSERT_GE(scripts.size(), 89u);
    TempFolder boxes;
    ScopedEnvironment environment;
    environment.Set("LARKWHEEL_MSGBOX_LOG", boxes / "boxes.log");
    size_t ran = 0;
    size_t stated = 0;
    for (const BookScript& example : scripts) {
        SCOPED_TRACE(example.page + ":\n" + example.script);
        EXPECT_EQ(CheckError(example.script), "");
        if (!example.runs) {
            // A result that no run can show is a claim nobody checks.
            EXPECT_TRUE(StatedResults(example.script).empty()) << "states a result it cannot run to";
            continue;
        }
        stated += StatedResults(example.script).size();
        // Twice: an example must also run where it ran before, as a user's second try does.
        TempFolder folder;
        std::string script = Replaced(example.script, kExampleFolder, folder / "larkwheel-example");
        EXPECT_EQ(RunError(script), "") << "first run";
        EXPECT_EQ(RunError(script), "") << "second run";
        ++ran;
    }
    EXPECT_GT(ran, 80u);
    EXPECT_GT(stated, 0u) << "the stated results are found";
    EXPECT_EQ(TempFolder::Read(boxes.Path() / "boxes.log").find("\terror\t"), std::string::npos)
        << TempFolder::Read(boxes.Path() / "boxes.log");
}

// The example folder's name taken before the run, by a folder (another account's, or one a run
// that stopped left behind) or by a link to the user's own folder: an example that works in the
// folder does nothing more than try to make it, and ends with that error; nothing is written,
// deleted or moved in the folder behind the name.
TEST_F(HelpBook, AnExampleWhoseFolderIsTakenStopsBeforeItTouchesAnything) {
    const std::regex writes("(File|Folder|Zip|Xml|System)\\.(Write|Append|Copy|Move|Rename|Delete|Create|"
                            "Sync|Compress|Decompress|Save|Run)");
    size_t ran = 0;
    for (const BookScript& example : BookScripts()) {
        if (!example.runs || example.script.find(kExampleFolder) == std::string::npos ||
            !std::regex_search(example.script, writes)) {
            continue;
        }
        SCOPED_TRACE(example.page + ":\n" + example.script);
        for (const bool link : {false, true}) {
            TempFolder folder;
            const fs::path mine = folder.Path() / "mine";
            fs::create_directories(mine / "inner");
            folder.Write("mine/keep.txt", "kept");
            const fs::path taken = folder.Path() / "larkwheel-example";
            if (link) {
                fs::create_directory_symlink(mine, taken);
            } else {
                fs::create_directory(taken);
            }
            // The results it states hold only where it ran: here it must stop first.
            const std::string script =
                std::regex_replace(Replaced(example.script, kExampleFolder, taken.string()),
                                   std::regex("//\\s*\\$\\w+ is [^\\n]*"), "");
            EXPECT_EQ(RunError(script),
                      "left its error set: Cannot create a file when that file already exists.\r\n")
                << (link ? "a link" : "a folder");
            std::vector<std::string> entries;
            for (const auto& entry : fs::recursive_directory_iterator(mine)) {
                entries.push_back(fs::relative(entry.path(), mine).string());
            }
            std::sort(entries.begin(), entries.end());
            EXPECT_EQ(entries, (std::vector<std::string>{"inner", "keep.txt"}));
            EXPECT_EQ(TempFolder::Read(mine / "keep.txt"), "kept");
            if (!link) {
                EXPECT_TRUE(fs::is_empty(taken));
            }
        }
        ++ran;
    }
    EXPECT_GT(ran, 25u);
}

TEST_F(HelpBook, EveryTextConstantItQuotesIsOne) {
    std::vector<BookScript> texts = QuotedTexts();
    ASSERT_FALSE(texts.empty());
    for (const BookScript& text : texts) {
        EXPECT_EQ(CheckError("$shown = " + text.script), "") << text.page << ": " << text.script;
    }
}

// What the interpreter makes of a text constant, as UTF-16 code points "U+000D U+000A".
std::string CodePointsOf(const std::u16string& constant) {
    Larkwheel::LarkwheelParser parser;
    parser.Parse(u"$v = \"" + constant + u"\"");
    parser.Run();
    std::string out;
    char unit[16];
    for (char16_t c : parser.variables.Get(u"$v", u"")->GetText()) {
        std::snprintf(unit, sizeof unit, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

TEST_F(HelpBook, TheLanguagePageNamesEveryEscapeTheInterpreterKnowsWithWhatItGives) {
    std::map<std::string, std::string> book;
    for (const auto& [escape, gives] : TableRows("Language.htm", "escapes")) {
        book[escape] = gives;
    }
    ASSERT_FALSE(book.empty());
    // The interpreter's escapes, found by trying two carets before every printable character.
    std::map<std::string, std::string> interpreter;
    for (char16_t c = 0x21; c < 0x7F; ++c) {
        if (c == u'"') {
            continue;
        }
        std::u16string written = std::u16string(u"^^") + c;
        std::string gives = CodePointsOf(written);
        if (gives != CodePointsOf(std::u16string(u"^^")) + " " + CodePointsOf(std::u16string(1, c))) {
            std::string name = WideToUtf8(written);
            // Escapes are written in either letter case; the book names the lower-case form.
            name[2] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[2])));
            interpreter[name] = gives;
        }
    }
    EXPECT_EQ(book, interpreter);
}

TEST_F(HelpBook, TheLanguagePageNamesEveryNamedConstantWithItsValue) {
    std::vector<std::pair<std::string, std::string>> book = TableRows("Language.htm", "constants");
    std::vector<std::pair<std::string, std::string>> interpreter;
    for (const Larkwheel::NamedConstant& constant : Larkwheel::kNamedConstants) {
        interpreter.emplace_back(WideToUtf8(constant.name), WideToUtf8(constant.value));
    }
    EXPECT_EQ(book, interpreter);
}

TEST_F(HelpBook, TheLanguagePageNamesEveryOperatorWithItsPriority) {
    std::vector<std::pair<std::string, std::string>> rows = TableRows("Language.htm", "operators");
    std::set<std::u16string> named;
    for (const auto& [written, priority] : rows) {
        SCOPED_TRACE(written);
        // The operator as the interpreter reads it between two numbers.
        Larkwheel::LarkwheelParser parser;
        std::vector<std::u16string> errors;
        Larkwheel::Token* first =
            parser.Tokenize(parser.BuildEntities(u"1 " + Utf8ToWide(written) + u" 2"), &errors);
        ASSERT_TRUE(errors.empty());
        ASSERT_TRUE(first != nullptr && first->next != nullptr && first->next->next != nullptr);
        Larkwheel::Token* op = first->next;
        ASSERT_EQ(op->next->next, nullptr) << "more than one token";
        std::u16string description = op->Description();
        ASSERT_NE(description.find(u" operator"), std::u16string::npos) << WideToUtf8(description);
        named.insert(op->GetTypeName());
        op->CreateExpression(nullptr);
        ASSERT_NE(op->expression, nullptr);
        // The check's priority decides the order the book describes; only And runs earlier,
        // which the page explains beside the table.
        EXPECT_EQ(std::to_string(op->expression->GetCheckPriority()), priority);
    }
    std::set<std::u16string> operators;
    Larkwheel::RegisterTokenPrototypes();
    for (Larkwheel::Token* prototype : Larkwheel::TokenPrototypeList()) {
        if (std::u16string(prototype->Description()).find(u" operator") != std::u16string::npos) {
            operators.insert(prototype->GetTypeName());
        }
    }
    EXPECT_EQ(named, operators);
}

// A program made from the shipped runner with the script in it by Make an EXE itself, as the Tools
// menu makes it, so that the modules of the families the script calls lie beside it.
std::string MadeProgram(const TempFolder& folder, const std::string& script) {
    std::string program = folder / "sample";
    const std::u16string appFolder = Utf8ToWide((fs::path(LARKWHEEL_BINARY_DIR) / "bin").string() + "/");
    InstallScriptLibrary();
    Larkwheel::LarkwheelParser parser;
    parser.Parse(Utf8ToWide(script));
    MakeExeReport report =
        MakeExecutable(Utf8ToWide(script), parser.GetDependencyDlls(), appFolder, Utf8ToWide(program));
    EXPECT_EQ(report.icon, Platform::MB_ICONINFORMATION) << WideToUtf8(report.text);
    return program;
}

// The sample as shipped, making its folder below `below` in place of /tmp.
std::string SampleBelow(const std::string& shipped, const fs::path& below) {
    return Replaced(shipped, "$below = \"/tmp\"", "$below = \"" + below.string() + "\"");
}

// The links, files and folders at the names of the sample's folder for the seconds about now, with
// the first numbers after the moment, made by `plant` (true when all were made).
template <typename Plant>
bool TakeSampleNames(const fs::path& below, const std::string& kind, Plant&& plant) {
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now - 2; second < now + 30; ++second) {
        std::tm local{};
        localtime_r(&second, &local);
        const std::string stem = (below / ("larkwheel-sample-" + kind + "-")).string() +
                                 std::to_string(local.tm_year + 1900) + "-" +
                                 std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday) +
                                 "-" + std::to_string(local.tm_hour) + "-" + std::to_string(local.tm_min) +
                                 "-" + std::to_string(local.tm_sec);
        for (const char* number : {"", "-1", "-2", "-3"}) {
            if (!plant(fs::path(stem + number))) {
                return false;
            }
        }
    }
    return true;
}

TEST(ShippedSamples, RunCleanThroughTheRunnerWithoutAnErrorBox) {
    const fs::path samples = fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "Samples" / "LarkwheelFiles";
    size_t ran = 0;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        if (entry.path().extension() != ".larkwheel") {
            continue;
        }
        std::string script = TempFolder::Read(entry.path());
        // Samples that talk to servers need one; the others run here as shipped, twice (the second
        // run finds what the first one made), each pair in folders of its own.
        if (std::regex_search(script, std::regex("(Email|Ftp|Web)\\.", std::regex::icase))) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        TempFolder folder;
        script = SampleBelow(script, folder.Path());
        std::string program = MadeProgram(folder, script);
        for (int pass = 0; pass < 2; ++pass) {
            ProgramRun run = ProgramRun::Of(program, {}, {"DISPLAY=", "WAYLAND_DISPLAY="});
            EXPECT_EQ(run.exitCode, 0);
            for (const std::string& box : run.boxes) {
                EXPECT_EQ(box.find("\terror\t"), std::string::npos) << "pass " << pass << ": " << box;
            }
        }
        ++ran;
    }
    EXPECT_GE(ran, 3u);
}

// The first line of the result file that the job program writes for a run of the script, as a
// scheduled job's status: "Succeeded", "SomeFailed" (a function call failed, even when the script
// cleared it) or "Failed". The script is copied into `folder`, which belongs to the account that runs.
std::string JobStatus(const fs::path& sample, const fs::path& folder) {
    const fs::path script = folder / "sample.larkwheel";
    const fs::path result = folder / "result.txt";
    fs::copy_file(sample, script, fs::copy_options::overwrite_existing);
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
    const std::string job = (fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "larkwheel-job").string();
    ProgramRun::Of(job, {script.string(), result.string()}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    std::string status = TempFolder::Read(result);
    return status.substr(0, status.find('\n'));
}

// The samples a user runs first run clean for any account, the first time and again, also as
// scheduled jobs, which count a function's failure that the script cleared itself.
TEST(ShippedSamples, RunSucceededAsScheduledJobsForEveryAccountFirstTimeIncluded) {
    const fs::path samples = fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "Samples" / "LarkwheelFiles";
    std::vector<fs::path> runnable;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        if (entry.path().extension() == ".larkwheel" &&
            !std::regex_search(TempFolder::Read(entry.path()),
                               std::regex("(Email|Ftp|Web)\\.", std::regex::icase))) {
            runnable.push_back(entry.path());
        }
    }
    ASSERT_GE(runnable.size(), 3u);
    for (const fs::path& sample : runnable) {
        SCOPED_TRACE(sample.string());
        TempFolder folder;
        EXPECT_EQ(JobStatus(sample, folder.Path()), "Succeeded") << "first run";
        EXPECT_EQ(JobStatus(sample, folder.Path()), "Succeeded") << "second run";
    }
    const std::string unavailable = OtherAccount::Unavailable();
    if (!unavailable.empty()) {
        GTEST_SKIP() << "not run as a second account: " << unavailable;
    }
    const std::string job = (fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "larkwheel-job").string();
    if (OtherAccount::Run([&] { return access(job.c_str(), X_OK) == 0 ? 0 : 1; }) != 0) {
        GTEST_SKIP() << "the second account cannot reach " << job;
    }
    for (const fs::path& sample : runnable) {
        SCOPED_TRACE(sample.string() + " as a second account");
        TempFolder folder;
        fs::copy_file(sample, folder / "shipped.larkwheel");
        ASSERT_EQ(chown(folder.Path().c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
        ASSERT_EQ(chown((folder / "shipped.larkwheel").c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
        for (const char* run : {"first run", "second run"}) {
            const int status = OtherAccount::Run([&] {
                return JobStatus(folder / "shipped.larkwheel", folder.Path()) == "Succeeded" ? 0 : 1;
            });
            EXPECT_EQ(status, 0) << run << ": " << TempFolder::Read(folder / "result.txt");
        }
    }
}

// Every file below the folder with its content (a link as its target), to tell whether anything
// was written there.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        contents[entry.path().string()] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry).string()
                                          : entry.is_regular_file() ? TempFolder::Read(entry.path())
                                                                    : "folder";
    }
    return contents;
}

// The samples work below /tmp, which every account shares, under names made from the moment of the
// run. Two accounts run each sample at the same moment, after the second one has put links to a
// folder of the first one's at the names a run of those seconds takes first: each run works in a
// folder it made itself and ends without an error, and nothing is written through the links.
TEST(ShippedSamples, TwoAccountsAtOnceEachWorkInAFolderOfTheirOwnAndNeverThroughALink) {
    if (const std::string unavailable = OtherAccount::Unavailable(); !unavailable.empty()) {
        GTEST_SKIP() << unavailable;
    }
    const std::string job = (fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "larkwheel-job").string();
    if (OtherAccount::Run([&] { return access(job.c_str(), X_OK) == 0 ? 0 : 1; }) != 0) {
        GTEST_SKIP() << "the second account cannot reach " << job;
    }
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path shared = folder.Path() / "tmp";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit); // as /tmp
    const fs::path victim = folder.Path() / "victim";
    folder.Write("victim/jobs.txt", "the user's own");
    folder.Write("victim/in/readme.txt", "the user's own");
    const std::map<std::string, std::string> victimBefore = Contents(victim);
    const fs::path samples = fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "Samples" / "LarkwheelFiles";
    const std::regex sampleName("\"larkwheel-sample-([a-z]+)-\"");
    size_t ran = 0;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        std::smatch kind;
        const std::string shipped =
            entry.path().extension() == ".larkwheel" ? TempFolder::Read(entry.path()) : "";
        if (!std::regex_search(shipped, kind, sampleName)) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const std::string script = SampleBelow(shipped, shared);
        // Each account's own copy of the script, which no one else may read, and its result file.
        const fs::path user = folder.Path() / "user";
        const fs::path other = folder.Path() / "other";
        for (const fs::path& own : {user, other}) {
            fs::remove_all(own);
            fs::create_directories(own);
            fs::permissions(own, fs::perms::owner_all);
            folder.Write((own / "sample.larkwheel").lexically_relative(folder.Path()).string(), script);
            fs::permissions(own / "sample.larkwheel", fs::perms::owner_read | fs::perms::owner_write);
        }
        for (const fs::path& owned : {other, other / "sample.larkwheel"}) {
            ASSERT_EQ(chown(owned.c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
        }
        // The links, at the names of the seconds about the runs: the name of the moment alone and
        // with the first numbers after it.
        const int planted = OtherAccount::Run([&] {
            return TakeSampleNames(shared, kind[1].str(),
                                   [&](const fs::path& name) {
                                       std::error_code error;
                                       fs::create_symlink(victim, name, error);
                                       return !error;
                                   })
                       ? 0
                       : 1;
        });
        ASSERT_EQ(planted, 0);
        // A run as the account that runs it: kClean when it ended without an error of its own (not
        // even a call that failed on the way and was cleared: the names passed over cost none), and
        // kLostTheName when its one failure was the folder it chose being made by the other run
        // between its look and its Folder.Create: a script has nothing of its own to tell two runs
        // of the same second apart, and that run then made and wrote nothing, and said so.
        enum { kClean, kLostTheName, kFailed };
        auto run = [&](const fs::path& own) {
            ProgramRun result =
                ProgramRun::Of(job, {(own / "sample.larkwheel").string(), (own / "result.txt").string()},
                               {"DISPLAY=", "WAYLAND_DISPLAY="});
            const std::string status = TempFolder::Read(own / "result.txt");
            std::vector<std::string> errors;
            for (const std::string& box : result.boxes) {
                if (box.find("\terror\t") != std::string::npos) {
                    errors.push_back(box);
                }
            }
            if (result.exitCode == 0 && status.rfind("Succeeded", 0) == 0 && errors.empty()) {
                return kClean;
            }
            const std::string taken = "Cannot create a file when that file already exists.";
            const bool lostTheName =
                result.exitCode == 0 && status.rfind("SomeFailed\n", 0) == 0 &&
                status.find("but 1 built-in function call failed: " + taken) != std::string::npos &&
                errors.size() == 1 && errors.front().find(taken) != std::string::npos;
            return lostTheName ? kLostTheName : kFailed;
        };
        int otherResult = -1;
        std::thread otherRun([&] { otherResult = OtherAccount::Run([&] { return run(other); }); });
        const int userResult = run(user);
        otherRun.join();
        EXPECT_NE(userResult, kFailed) << TempFolder::Read(user / "result.txt");
        EXPECT_NE(otherResult, kFailed) << TempFolder::Read(other / "result.txt");
        EXPECT_TRUE(userResult == kClean || otherResult == kClean) << "neither run made its folder";
        EXPECT_EQ(Contents(victim), victimBefore) << "written through a link";
        for (const auto& left : fs::directory_iterator(shared)) {
            EXPECT_TRUE(left.is_symlink()) << left.path() << " left behind";
            fs::remove(left.path());
        }
        ++ran;
    }
    EXPECT_GE(ran, 2u);
}

// Names of the seconds about the run taken by a link to the user's folder, a file and a folder:
// each sample, as a scheduled job, passes over them without a failed call (Succeeded, not
// SomeFailed), works in a folder it made, and writes nothing through the link.
TEST(ShippedSamples, PassOverTakenNamesWithoutLeavingAFailedCall) {
    TempFolder folder;
    const fs::path shared = folder.Path() / "tmp";
    fs::create_directories(shared);
    const fs::path victim = folder.Path() / "victim";
    folder.Write("victim/jobs.txt", "the user's own");
    const std::map<std::string, std::string> victimBefore = Contents(victim);
    const fs::path samples = fs::path(LARKWHEEL_BINARY_DIR) / "bin" / "Samples" / "LarkwheelFiles";
    const std::regex sampleName("\"larkwheel-sample-([a-z]+)-\"");
    size_t ran = 0;
    for (const auto& entry : fs::recursive_directory_iterator(samples)) {
        std::smatch kind;
        const std::string shipped =
            entry.path().extension() == ".larkwheel" ? TempFolder::Read(entry.path()) : "";
        if (!std::regex_search(shipped, kind, sampleName)) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        int made = 0;
        ASSERT_TRUE(TakeSampleNames(shared, kind[1].str(), [&](const fs::path& name) {
            std::error_code error;
            switch (made++ % 3) {
            case 0:
                fs::create_symlink(victim, name, error);
                break;
            case 1:
                WriteBytes(name, "taken");
                break;
            default:
                fs::create_directory(name, error);
            }
            return !error;
        }));
        const fs::path own = folder.Path() / "own";
        fs::create_directories(own);
        const fs::path script = own / "shipped.larkwheel";
        folder.Write(script.lexically_relative(folder.Path()).string(), SampleBelow(shipped, shared));
        EXPECT_EQ(JobStatus(script, own), "Succeeded") << TempFolder::Read(own / "result.txt");
        EXPECT_EQ(Contents(victim), victimBefore) << "written through a link";
        fs::remove_all(shared);
        fs::create_directories(shared);
        ++ran;
    }
    EXPECT_GE(ran, 2u);
}

} // namespace
