/*
 * Tests the runner as a made program: the placeholder script it ships with, how resource bytes
 * become a script, load failures from missing or damaged resources, and which boxes each run
 * reports. Most tests build a MadeProgram, start it, and compare its exit code and its boxes, each
 * written as a BoxLine of caption, icon and text. The tests that empty DISPLAY, WAYLAND_DISPLAY
 * and LARKWHEEL_MSGBOX_LOG run it through RunProcess instead and read the box from standard error.
 * The last test reads the dynamic loader's trace to see where shared libraries are searched for.
 */
#include "MadeProgram.h"
#include "helpers/TextConversion.h"
#include "platform/settings/ResourceFile.h"
#include "support/FileBytes.h"

#include <functional>
#include <gtest/gtest.h>

using namespace RunnerTest;
namespace fs = std::filesystem;

namespace {

// The one box every load failure gives, always with exit code 255; several tests compare against
// it.
const std::string kLoadFailure = BoxLine("Error", "error", "Failed to load the Larkwheel script!");

TEST(ShippedRunner, CarriesThePlaceholderScriptAndRunsItSilently) {
    std::optional<std::vector<Platform::Resource>> resources = Platform::ReadResources(ShippedRunner());
    // The shipped runner must carry exactly one resource, and the next lines check its type, name,
    // language and bytes as written.
    ASSERT_TRUE(resources);
    ASSERT_EQ(resources->size(), 1u);
    const Platform::Resource& placeholder = resources->front();
    EXPECT_TRUE(placeholder.type == Platform::ResourceId(u"LARKWHEEL"));
    EXPECT_TRUE(placeholder.name == Platform::ResourceId(130));
    EXPECT_EQ(placeholder.language, 1033);
    EXPECT_EQ(placeholder.data, "$a = 0;\r\n");

    MadeProgram::Run run = MadeProgram::CopyOfShipped().Start();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.boxes.empty());
}

// One row of the table below: a name, the exact resource bytes, the expected exit code and the
// boxes in the order they were shown.
struct ScriptCase {
    const char* what;
    std::string resource; // the resource's bytes, exactly
    int exitCode;
    std::vector<std::string> boxes;
};

// Lets gtest print a case by its name instead of its bytes, which may hold NULs.
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.what;
}

class EmbeddedScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(EmbeddedScript, RunsAndReportsAtMostOneBox) {
    MadeProgram::Run run = MadeProgram::WithResourceData(GetParam().resource).Start();
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.boxes, GetParam().boxes);
}

const std::string kUnknownHash = BoxLine("Larkwheel", "error", "Syntax error, unknown token '#'.");

// The name generator turns each case's what into the test's name, so each must be unique and use
// only letters, digits and underscores. Traced cases: "$a = 1;\0#" stops at the NUL, so the '#' is
// never seen and no box comes. "\0$a = 1;" leaves nothing before the NUL, so it fails to load
// exactly as the empty resource does.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmbeddedScript,
    testing::Values(ScriptCase{"Terminated", std::string("$a = 0;\r\n\0", 10), 0, {}},
                    ScriptCase{"UnknownToken", std::string("$a = 1;\r\n#\0", 11), 0, {kUnknownHash}},
                    // Without a terminating NUL the last byte still counts.
                    ScriptCase{"UnterminatedReadWhole", "$a = 1;\r\n#", 0, {kUnknownHash}},
                    // Bytes behind a NUL are not part of the script.
                    ScriptCase{"BytesAfterNulIgnored", std::string("$a = 1;\0#", 9), 0, {}},
                    ScriptCase{"LeadingNul", std::string("\0$a = 1;", 8), 255, {kLoadFailure}},
                    ScriptCase{"Empty", "", 255, {kLoadFailure}},
                    ScriptCase{
                        "DivideByZero", "$a = 1 / 0", 0, {BoxLine("Larkwheel", "error", "Divide by zero.")}}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return info.param.what; });

TEST(Runner, ScriptsOutsideAsciiComeBackUnchanged) {
    // The token's text in the message proves the script was decoded as UTF-8.
    MadeProgram::Run run = MadeProgram::WithScript(u"$a = 1\r\n\u00A7").Start();
    EXPECT_EQ(run.exitCode, 0);
    // U+00A7 comes back in the message as its two UTF-8 bytes C2 A7.
    EXPECT_EQ(run.boxes, std::vector<std::string>{
                             BoxLine("Larkwheel", "error", "Syntax error, unknown token '\xC2\xA7'.")});
}

TEST(Runner, IgnoresItsCommandLine) {
    // The arguments look like a script, an option, a failing expression and an empty string; both
    // runs must match what they give with no arguments at all.
    const std::vector<std::string> args = {"#", "--help", "$a = 1 / 0", ""};
    MadeProgram::Run placeholder = MadeProgram::CopyOfShipped().Start(args);
    EXPECT_EQ(placeholder.exitCode, 0);
    EXPECT_TRUE(placeholder.boxes.empty());

    MadeProgram::Run missing = MadeProgram::WithResourceData(std::string(1, '\0')).Start(args);
    EXPECT_EQ(missing.exitCode, 255);
    EXPECT_EQ(missing.boxes, std::vector<std::string>{kLoadFailure});
}

TEST(Runner, WithoutResourcesFailsToLoad) {
    MadeProgram program = MadeProgram::CopyOfShipped();
    // An empty resource list leaves the program with no script to find.
    ASSERT_TRUE(Platform::ReplaceResources(program.Path(), {}));
    MadeProgram::Run run = program.Start();
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.boxes, std::vector<std::string>{kLoadFailure});
}

// Damage to the end of a made program: each must end as a load failure, never as a crash.
TEST(Runner, DamagedResourceTableIsALoadFailure) {
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> damages = {
        {"last byte cut", [](std::string& f) { f.pop_back(); }},
        {"trailer cut in half", [](std::string& f) { f.resize(f.size() - 16); }},
        {"script byte changed", [](std::string& f) { f[f.size() - 40] ^= 0x20; }},
        {"table offset changed", [](std::string& f) { f[f.size() - 32] ^= 0x01; }},
        {"version changed", [](std::string& f) { f[f.size() - 16] = 9; }},
        {"table cut out", [](std::string& f) { f.erase(f.size() - 60, 20); }},
    };
    // Each damage gets a fresh program, so no damage builds on an earlier one.
    for (const auto& [what, damage] : damages) {
        MadeProgram program =
            MadeProgram::WithScript(u"$a = 0;\r\n$b = \"a longer script than the damage\";");
        std::string bytes = ReadBytes(program.Path());
        damage(bytes);
        WriteBytes(program.Path(), bytes);
        MadeProgram::Run run = program.Start();
        EXPECT_EQ(run.exitCode, 255) << what;
        EXPECT_EQ(run.boxes, std::vector<std::string>{kLoadFailure}) << what;
    }
}

TEST(Runner, WithoutDisplayOrLogWritesTheBoxToStandardError) {
    // A single NUL makes the script empty, so this run ends in the load failure.
    MadeProgram program = MadeProgram::WithResourceData(std::string(1, '\0'));
    // With no display and an empty log variable, the box is written to standard error as "caption:
    // text".
    ProcessResult result =
        RunProcess(program.Path().string(), {},
                   {{"LARKWHEEL_MSGBOX_LOG", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.errorOutput.find("Error: Failed to load the Larkwheel script!\n"), std::string::npos)
        << result.errorOutput;
}

TEST(Runner, WithoutDisplayAQuestionIsAnsweredWithTheAnswerThatDoesNothing) {
    // A made program run by cron or over ssh: nobody can say Yes, so the script hears No (or
    // Cancel where the box has it) and takes the branch that changes nothing.
    MadeProgram program = MadeProgram::CopyOfShipped();
    std::u16string answers = Larkwheel::Helper::Utf8ToWide((program.Folder() / "answers.txt").string());
    // BTN_NO, BUTTONS_YES_NO and the other names are written into the script text, so they are
    // read by the runner rather than by this test.
    program.SetScript(u"$a = MessageBox.ShowQuestion(\"Delete?\", \"Q\", BUTTONS_YES_NO)\r\n"
                      u"$b = MessageBox.ShowQuestion(\"Go on?\", \"Q\", BUTTONS_YES_NO_CANCEL)\r\n"
                      u"$c = MessageBox.ShowQuestion(\"Send?\", \"Q\", BUTTONS_OK_CANCEL)\r\n"
                      u"$d = MessageBox.ShowInfo(\"Done\", \"Q\", BUTTONS_OK)\r\n"
                      u"If ($a == BTN_NO) {\r\n File.WriteAnsi(\"" +
                      answers + u"\", \"no \" + $b + \" \" + $c + \" \" + $d)\r\n}\r\n");
    ProcessResult result =
        RunProcess(program.Path().string(), {},
                   {{"LARKWHEEL_MSGBOX_LOG", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    // BTN_CANCEL is 0, BTN_OK is 1.
    EXPECT_EQ(ReadBytes(program.Folder() / "answers.txt"), "no 0 0 1");
    // Only the first question's line on standard error is checked for the reason it was answered
    // without asking.
    EXPECT_NE(result.errorOutput.find("Q: Delete? [answered No: no display to ask on"), std::string::npos)
        << result.errorOutput;
}

TEST(Runner, RunsTheScriptForReal) {
    MadeProgram program = MadeProgram::CopyOfShipped();
    std::u16string path = Larkwheel::Helper::Utf8ToWide((program.Folder() / "written.txt").string());
    // Text outside ASCII goes into the program as UTF-8 and must come back unchanged.
    program.SetScript(u"$text = \"caf\u00E9 \u20AC\"\r\nFile.WriteUTF8(\"" + path + u"\", $text)");
    MadeProgram::Run run = program.Start();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(ReadBytes(program.Folder() / "written.txt"), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(Runner, BuiltInFailureIsReportedOnceAndLoggedBesideTheProgramUnderItsName) {
    // Nothing listens on port 1 of the loopback interface: the connection is refused at once.
    MadeProgram program =
        MadeProgram::WithScript(u"$c = Ftp.CreateFtpClient(\"127.0.0.1\", 1)\r\n$a = 1", "report.run");
    MadeProgram::Run run = program.Start();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.boxes, std::vector<std::string>{BoxLine("Larkwheel", "error", "Connection refused")});
    std::string log = ReadBytes(program.Folder() / "report.log");
    EXPECT_NE(log.find("ERROR \t("), std::string::npos) << log;
    EXPECT_NE(log.find("): Connection refused\r\n"), std::string::npos) << log;
}

TEST(Runner, ErrorClearedByTheScriptIsNotReported) {
    MadeProgram program = MadeProgram::CopyOfShipped();
    std::u16string missing = Larkwheel::Helper::Utf8ToWide((program.Folder() / "missing.txt").string());
    std::u16string failing = u"$deleted = File.Delete(\"" + missing + u"\")\r\n";

    program.SetScript(failing);
    MadeProgram::Run reported = program.Start();
    EXPECT_EQ(reported.exitCode, 0);
    ASSERT_EQ(reported.boxes.size(), 1u);
    // rfind with start position 0 succeeds only at position 0, so this tests that the box begins
    // with that caption and icon.
    EXPECT_EQ(reported.boxes[0].rfind("Larkwheel\terror\t", 0), 0u) << reported.boxes[0];

    // The same failing line, then cleared by the script: the exit code stays 0 and no box is left.
    program.SetScript(failing + u"Error.ClearError()\r\n");
    MadeProgram::Run cleared = program.Start();
    EXPECT_EQ(cleared.exitCode, 0);
    EXPECT_TRUE(cleared.boxes.empty());
}

TEST(Runner, ScriptMessageBoxesComeInAdditionToTheReport) {
    MadeProgram program = MadeProgram::CopyOfShipped();
    std::u16string answer = Larkwheel::Helper::Utf8ToWide((program.Folder() / "answer.txt").string());
    // Each box in this run is answered with its default, which this box returns as 2, so the file
    // is written; the division still runs after it, so its box comes second.
    program.SetScript(u"$r = MessageBox.ShowQuestion(\"Go on?\", \"Ask\", 2)\r\n"
                      u"If ($r == 2) { File.WriteUTF8(\"" +
                      answer +
                      u"\", \"yes\") }\r\n"
                      u"$a = 1 / 0");
    MadeProgram::Run run = program.Start();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{BoxLine("Ask", "question", "Go on?"),
                                                   BoxLine("Larkwheel", "error", "Divide by zero.")}));
    EXPECT_EQ(ReadBytes(program.Folder() / "answer.txt"), "yes"); // the default button
}

// A made program may lie in a folder others can write to: the loader looks for the few shared
// libraries it needs (the C and math libraries, the compiler's support library) in the system's
// folders alone, never beside the program, and the libraries linked in statically are not needed.
TEST(Runner, LooksForSharedLibrariesOnlyInTheSystemsFolders) {
    MadeProgram program = MadeProgram::CopyOfShipped();
    // LD_DEBUG=libs makes the glibc loader trace each library lookup on standard error.
    MadeProgram::Run run = program.Start({}, {{"LD_DEBUG", "libs"}});
    EXPECT_EQ(run.exitCode, 0);
    const std::string& trace = run.errorOutput;
    // The lookup of libm proves the trace was written, so the absent strings below mean something.
    EXPECT_NE(trace.find("find library=libm.so.6"), std::string::npos) << trace;
    // No file in the program's own folder is ever tried.
    EXPECT_EQ(trace.find("trying file=" + program.Folder().string() + "/"), std::string::npos) << trace;
    // A search path line would show the loader searching its own list of folders for a library.
    EXPECT_EQ(trace.find("search path="), std::string::npos) << trace;
    // Neither library may be looked up at run time.
    EXPECT_EQ(trace.find("libxerces-c"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("libb64"), std::string::npos) << trace;
}

} // namespace
