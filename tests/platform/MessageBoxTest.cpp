/*
 * Tests how a message box request becomes buttons, a default answer, a close answer and shown
 * text, and which route answers it: a log file named by LARKWHEEL_MSGBOX_LOG, an installed
 * presenter, or a line on standard error when there is no display or the run is unattended.
 * ScopedEnv sets or removes environment variables per test so the route is chosen reliably. A
 * global test environment removes a presenter installed during static initialisation, so each test
 * starts without one. The log tests also show that the log is written only when it is a plain file
 * of the user's own, and that the box answers either way.
 */
#include "platform/dialogs/MessageBox.h"

#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// Sets (or, with nullptr, removes) an environment variable for the length of a scope.
class ScopedEnv {
public:
    // The old value is copied into old_ before setenv or unsetenv, since the pointer getenv
    // returned may not stay valid once the variable changes.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Puts back the saved value, or removes the variable if it was unset before, so no test leaves
    // its environment change behind.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// A program may install its presenter during static initialisation, before or after the message
// box code's own initialisation has run. The presenter installed here must still be there when
// the tests start; the environment takes it out again, so that every test starts without one.
bool earlyPresenterKept = false;

class TakeOutEarlyPresenter : public testing::Environment {
public:
    // SetMessageBoxPresenter returns the presenter it replaces, so a non-empty result proves the
    // one installed during static initialisation lasted until the tests began; passing nullptr
    // clears it for every test after.
    void SetUp() override { earlyPresenterKept = static_cast<bool>(SetMessageBoxPresenter(nullptr)); }
};

// The lambda runs during this file's static initialisation; its result gives a test something to
// check that it ran. gtest takes ownership of the environment handed to AddGlobalTestEnvironment.
const bool earlyPresenterInstalled = [] {
    SetMessageBoxPresenter([](const MessageBoxRequest& request) { return request.DefaultAnswer(); });
    testing::AddGlobalTestEnvironment(new TakeOutEarlyPresenter);
    return true;
}();

struct StyleCase {
    uint32_t style;
    std::vector<MessageBoxAnswer> buttons;
    MessageBoxAnswer defaultAnswer;
    // Empty when the style gives no answer for closing the box.
    std::optional<MessageBoxAnswer> closeAnswer;
};

TEST(MessageBoxRequest, EveryLineEndIsOneLineBreakOnScreen) {
    const struct {
        std::u16string text, shown;
    } cases[] = {
        {u"a\r\nb", u"a\nb"}, {u"a\r\n\r\nb\r\n", u"a\n\nb\n"}, {u"a\nb", u"a\nb"},
        {u"a\rb", u"a\nb"},   {u"a\n\rb", u"a\n\nb"},           {u"", u""},
    };
    // Each of CR LF, a lone CR and a lone LF counts as one line end; LF CR is two, because the LF
    // ends a line before the CR is seen, so "a\n\rb" shows as "a\n\nb".
    for (const auto& c : cases) {
        Platform::MessageBoxRequest request;
        request.text = c.text;
        EXPECT_EQ(request.DisplayText(), c.shown);
    }
}

TEST(MessageBoxRequest, StyleGivesButtonsDefaultAndCloseAnswer) {
    // The close answer is Cancel wherever a Cancel button exists, OK for OK alone, and none for
    // yes/no or abort/retry/ignore; the default is the numbered button, or the first one.
    for (const StyleCase& c : {
             StyleCase{MB_OK, {IDOK}, IDOK, IDOK},
             StyleCase{MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
             StyleCase{MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, std::nullopt},
             StyleCase{MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, std::nullopt},
             StyleCase{MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
             StyleCase{
                 MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, std::nullopt},
             StyleCase{MB_CANCELTRYCONTINUE | MB_DEFBUTTON3,
                       {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
                       IDCONTINUE,
                       IDCANCEL},
             StyleCase{MB_YESNO | MB_DEFBUTTON4, {IDYES, IDNO}, IDYES, std::nullopt}, // past the last button
             StyleCase{0xE, {IDOK}, IDOK, IDOK},                                      // unknown button set
         }) {
        MessageBoxRequest request{u"t", std::nullopt, c.style};
        EXPECT_EQ(request.Buttons(), c.buttons) << c.style;
        EXPECT_EQ(request.DefaultAnswer(), c.defaultAnswer) << c.style;
        EXPECT_EQ(request.CloseAnswer(), c.closeAnswer) << c.style;
    }
}

class MessageBoxLog : public testing::Test {
protected:
    // Each test points the box at a log file in its own temporary folder; TearDown removes the
    // variable again.
    void SetUp() override { env_.emplace("LARKWHEEL_MSGBOX_LOG", log_.c_str()); }
    void TearDown() override { env_.reset(); }
    std::string Log() const {
        std::ifstream in(log_, std::ios::binary);
        // The whole log is read as bytes, so line ends and UTF-8 are compared exactly.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder folder_;
    const fs::path log_ = folder_.Path() / "boxes.log";
    std::optional<ScopedEnv> env_;
};

TEST_F(MessageBoxLog, AppendsOneLinePerBoxAndAnswersTheDefault) {
    // Each log line is caption, icon name and text, separated by tabs. A missing caption is
    // written as Error and an empty one stays empty. CR, LF, tab and backslash are escaped, é is
    // written as UTF-8, and both text and caption stop at an embedded NUL. Each answer is the
    // default: OK, Yes as the first button, No through MB_DEFBUTTON2.
    EXPECT_EQ(ShowMessageBox(u"Failed to load the Larkwheel script!", std::nullopt, MB_ICONERROR), IDOK);
    EXPECT_EQ(ShowMessageBox(u"Save?", u"Larkwheel - Save Changes?", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDYES);
    EXPECT_EQ(ShowMessageBox(u"sure?", u"", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING), IDNO);
    EXPECT_EQ(ShowMessageBox(u"line1\r\nline2\ttab \\ caf\u00E9", u"Info", MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(ShowMessageBox(std::u16string(u"shown\0hidden", 12), std::u16string(u"Cap\0x", 5), MB_OK),
              IDOK);
    EXPECT_EQ(Log(), "Error\terror\tFailed to load the Larkwheel script!\n"
                     "Larkwheel - Save Changes?\tquestion\tSave?\n"
                     "\twarning\tsure?\n"
                     "Info\tinformation\tline1\\r\\nline2\\ttab \\\\ caf\xC3\xA9\n"
                     "Cap\tnone\tshown\n");
}

TEST_F(MessageBoxLog, TakesPrecedenceOverAnInstalledPresenter) {
    bool called = false;
    SetMessageBoxPresenter([&](const MessageBoxRequest&) {
        called = true;
        return IDCANCEL;
    });
    // The box answers OK, the default, and the presenter is never called, because the log route is
    // taken first.
    EXPECT_EQ(ShowMessageBox(u"x", u"y", MB_OKCANCEL), IDOK);
    // Cleared at once so that later tests start without a presenter.
    SetMessageBoxPresenter(nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(Log(), "y\tnone\tx\n");
}

// The test log is opened as the program's logs are: what lies at its name and is not a file of the
// user's own with no other name (a link, a hard link, a FIFO no one reads) is never written, and
// the box neither waits for it nor fails: it answers as ever.
TEST_F(MessageBoxLog, IsNeverWrittenThroughALinkNorWaitsOnAFifo) {
    const fs::path victim = folder_.Path() / "victim.txt";
    struct Case {
        const char* what;
        std::function<void()> place;
    } cases[] = {
        {"a symbolic link", [&] { fs::create_symlink(victim, log_); }},
        {"a hard link", [&] { fs::create_hard_link(victim, log_); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(log_.c_str(), 0600), 0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case starts afresh: the log name is freed and the victim rewritten as kept, so any
        // write through the link would show.
        fs::remove(log_);
        std::ofstream(victim, std::ios::trunc) << "kept";
        test.place();
        // The box runs on another thread so that a box blocked opening the FIFO cannot hang the
        // test; the wait is scaled by the time factor.
        std::future<MessageBoxAnswer> answer =
            std::async(std::launch::async, [] { return ShowMessageBox(u"x", u"y", MB_YESNO); });
        const bool answered =
            answer.wait_for(WithTimeFactor(std::chrono::seconds(10))) == std::future_status::ready;
        // A std::async future waits in its destructor, so even after a timeout the thread must
        // finish; opening a reader lets that wait end, and the failure is reported instead of
        // hanging.
        if (!answered) {
            const int reader = open(log_.c_str(), O_RDONLY | O_NONBLOCK); // lets a blocked writer go
            EXPECT_TRUE(answered) << "the box waited on the FIFO";
            answer.wait();
            close(reader);
        }
        // The box still answers Yes, the default of MB_YESNO, and the victim keeps its content.
        EXPECT_EQ(answer.get(), IDYES);
        EXPECT_EQ(TempFolder::Read(victim.string()), "kept");
    }
}

TEST(MessageBoxPresenter, ReceivesTheRequestAndGivesTheAnswer) {
    ScopedEnv noLog("LARKWHEEL_MSGBOX_LOG", nullptr);
    std::optional<MessageBoxRequest> seen;
    MessageBoxPresenter previous = SetMessageBoxPresenter([&](const MessageBoxRequest& request) {
        seen = request;
        return IDNO;
    });
    // Empty because the global environment already took out the presenter installed during static
    // initialisation.
    EXPECT_FALSE(previous);
    EXPECT_EQ(ShowMessageBox(u"Delete?", std::nullopt, MB_YESNO | MB_ICONWARNING), IDNO);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, u"Delete?");
    // With no caption given, the request reports Error as its caption.
    EXPECT_EQ(seen->Caption(), u"Error");
    EXPECT_EQ(seen->Icon(), MessageBoxIcon::Warning);
    EXPECT_TRUE(SetMessageBoxPresenter(nullptr)); // gives back the one installed above
}

TEST(MessageBoxPresenter, InstalledDuringStaticInitialisationIsKept) {
    EXPECT_TRUE(earlyPresenterInstalled);
    EXPECT_TRUE(earlyPresenterKept);
}

TEST(MessageBoxWithoutDisplay, WritesOneLineToStandardErrorAndTakesTheAnswerThatDoesNothing) {
    ScopedEnv noLog("LARKWHEEL_MSGBOX_LOG", nullptr);
    ScopedEnv noX("DISPLAY", nullptr);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    // Whatever the default button, nobody agreed to anything: the box answers as if declined.
    struct Case {
        uint32_t style;
        MessageBoxAnswer answer;
        std::string line;
    } cases[] = {
        {MB_OK, IDOK, "Larkwheel: Two  lines\n"},
        {MB_OKCANCEL, IDCANCEL,
         "Larkwheel: Two  lines [answered Cancel: no display to ask on, so the answer that does nothing was "
         "taken]\n"},
        {MB_YESNO | MB_DEFBUTTON1, IDNO,
         "Larkwheel: Two  lines [answered No: no display to ask on, so the answer that does nothing was "
         "taken]\n"},
        {MB_YESNOCANCEL, IDCANCEL,
         "Larkwheel: Two  lines [answered Cancel: no display to ask on, so the answer that does nothing was "
         "taken]\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        MessageBoxAnswer answer = ShowMessageBox(u"Two\r\nlines", u"Larkwheel", c.style | MB_ICONQUESTION);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.style;
        EXPECT_EQ(answer, c.answer) << c.style;
    }
}

// DISPLAY is left as it is here: in unattended mode the box never asks, declines with No, and
// explains why on standard error.
TEST(MessageBoxUnattended, AnswersOnStandardErrorWithTheAnswerThatDoesNothingEvenWithADisplay) {
    ScopedEnv noLog("LARKWHEEL_MSGBOX_LOG", nullptr);
    AnswerMessageBoxesOnStandardError();
    testing::internal::CaptureStderr();
    MessageBoxAnswer answer = ShowMessageBox(u"Delete?", u"Job", MB_YESNO);
    std::string line = testing::internal::GetCapturedStderr();
    // Clearing the presenter ends the unattended answering, so later tests start without it.
    SetMessageBoxPresenter(nullptr);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(line, "Job: Delete? [answered No: nobody to ask in an unattended run, so the answer that does "
                    "nothing was taken]\n");
}

} // namespace
