// A script's question open when the user ends the program: the program asks whether to end it and
// the script, and Yes ends it; the script's box goes with the main window without the user's
// answer and gives the script the answer that does nothing, never the box's default Yes. The real
// program, started as a user starts it, driven with the X server's keys and clicks.
#include "app/fixtures/ProgramWithService.h"

#include <gtest/gtest.h>

namespace {

enum class EndBy { ExitCommand, CloseButton };

struct ScriptBoxAtExitCase {
    const char* buttons; // the question's button set, a constant of the script language
    EndBy endBy;
    const char* name;
};

TEST(ScriptBoxAtExit, EndingTheProgramGivesTheQuestionTheAnswerThatDoesNothing) {
    ProgramWithService desktop;
    ASSERT_TRUE(desktop.HasDisplay());
    const ScriptBoxAtExitCase cases[] = {
        {"BUTTONS_YES_NO", EndBy::ExitCommand, "Yes/No, File > Exit"},
        {"BUTTONS_YES_NO", EndBy::CloseButton, "Yes/No, the main window's close button"},
        {"BUTTONS_YES_NO_CANCEL", EndBy::ExitCommand, "Yes/No/Cancel, File > Exit"},
        {"BUTTONS_YES_NO_CANCEL", EndBy::CloseButton, "Yes/No/Cancel, the main window's close button"},
    };
    for (const ScriptBoxAtExitCase& ending : cases) {
        SCOPED_TRACE(ending.name);
        const std::string report = desktop.folder.Write("report.txt", "kept");
        // Yes is the question's default button, and its branch deletes the report.
        const std::string script = desktop.folder.Write(
            "ask.larkwheel", std::string("$answer = MessageBox.ShowQuestion(\"Delete the report?\", \"Script "
                                         "question\", ") +
                                 ending.buttons + ")\r\nIf ($answer == BTN_YES) {\r\n    File.Delete(\"" +
                                 report + "\")\r\n}\r\n");
        ASSERT_TRUE(desktop.Start({script}));
        const std::string frame = desktop.WaitForWindow("^ask.larkwheel - Larkwheel$");
        ASSERT_FALSE(frame.empty()) << TempFolder::Read(desktop.Log());
        ASSERT_TRUE(ProgramWithService::PressKeys(frame, "F5"));
        ASSERT_FALSE(desktop.WaitForWindow("^Script question$").empty()) << "the script's box did not show";

        if (ending.endBy == EndBy::ExitCommand) {
            ASSERT_TRUE(ProgramWithService::PressKeys(frame, "alt+f"));
            ShellCommand::Run("sleep 0.5; xdotool key --clearmodifiers x");
        } else {
            ProgramWithService::ClickCloseButton(frame);
        }
        // "A script is still running. Do you want to end Larkwheel and stop it?": Yes.
        const std::string question = desktop.WaitForWindow("^Larkwheel$");
        ASSERT_FALSE(question.empty()) << "the program did not ask";
        ASSERT_TRUE(ProgramWithService::PressKeys(question, "alt+y"));
        ASSERT_TRUE(desktop.WaitForEnd()) << "the program did not end";
        EXPECT_EQ(desktop.HowItEnded(), "exit code 0") << TempFolder::Read(desktop.Log());
        EXPECT_TRUE(std::filesystem::exists(report)) << "the script ran its Yes branch";
    }
}

// "Stop it" stops: a script waiting in its box when the user ends the program and answers Yes runs
// no further statement, whether the box is an OK box or a question and whether what comes after it
// is one statement or a loop. The box goes with the program without giving the script an answer.
TEST(ScriptBoxAtExit, AScriptStoppedAtTheExitRunsNothingAfterItsBox) {
    ProgramWithService desktop;
    ASSERT_TRUE(desktop.HasDisplay());
    const std::string written = desktop.folder / "written";
    std::filesystem::create_directory(written);
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"an OK box, then a write",
         "MessageBox.ShowInfo(\"Waiting\", \"Script question\")\r\nFile.WriteUTF8(\"" + written +
             "/after.txt\", \"ran\")\r\n"},
        {"a Yes/No box, then a loop of writes",
         "$answer = MessageBox.ShowQuestion(\"Go on?\", \"Script question\", BUTTONS_YES_NO)\r\n$i = 0\r\n"
         "While ($i < 100000) {\r\n    $i = $i + 1\r\n    File.WriteUTF8(\"" +
             written + "/after\" + $i + \".txt\", \"ran\")\r\n}\r\n"},
    };
    for (const Case& stopped : cases) {
        SCOPED_TRACE(stopped.name);
        const std::string script = desktop.folder.Write("wait.larkwheel", stopped.script);
        ASSERT_TRUE(desktop.Start({script}));
        const std::string frame = desktop.WaitForWindow("^wait.larkwheel - Larkwheel$");
        ASSERT_FALSE(frame.empty()) << TempFolder::Read(desktop.Log());
        ASSERT_TRUE(ProgramWithService::PressKeys(frame, "F5"));
        ASSERT_FALSE(desktop.WaitForWindow("^Script question$").empty()) << "the script's box did not show";

        ASSERT_TRUE(ProgramWithService::PressKeys(frame, "alt+f"));
        ShellCommand::Run("sleep 0.5; xdotool key --clearmodifiers x");
        // "A script is still running. Do you want to end Larkwheel and stop it?": Yes.
        const std::string question = desktop.WaitForWindow("^Larkwheel$");
        ASSERT_FALSE(question.empty()) << "the program did not ask";
        ASSERT_TRUE(ProgramWithService::PressKeys(question, "alt+y"));
        ASSERT_TRUE(desktop.WaitForEnd()) << "the program did not end";
        EXPECT_EQ(desktop.HowItEnded(), "exit code 0") << TempFolder::Read(desktop.Log());
        EXPECT_TRUE(std::filesystem::is_empty(written)) << "the script ran on after it was stopped";
        std::filesystem::remove_all(written);
        std::filesystem::create_directory(written);
    }
}

} // namespace
