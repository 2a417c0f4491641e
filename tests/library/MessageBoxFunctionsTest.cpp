/*
 * These tests cover the MessageBox script functions in two setups. In the first,
 * LARKWHEEL_MSGBOX_LOG names a temp file: each box is answered by its default button and written
 * to that file as one line of title, icon and text joined by tabs. In the second, the log variable
 * is unset and a presenter installed in SetUp records every request and returns a chosen answer,
 * or the box's close answer when none is chosen. TearDown puts the previous presenter back.
 */
#include "BasicFamiliesSupport.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/LastError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sstream>

using BasicFamilies::Arg;
using BasicFamilies::ScopedVariable;
using BasicFamilies::ScriptRun;

namespace {

// Boxes answered by their default button and written to the test log.
class MessageBoxLogTest : public ::testing::Test {
protected:
    // Splits the log on newlines, so each box must stay on one line; the last expected entry shows
    // a line break and a tab in the text logged as backslash sequences.
    std::vector<std::string> LoggedBoxes() const {
        std::istringstream lines(TempFolder::Read(log));
        std::vector<std::string> boxes;
        for (std::string line; std::getline(lines, line);) {
            boxes.push_back(line);
        }
        return boxes;
    }

    TempFolder folder;
    // Members initialise in declaration order: folder must exist before log is built from it, and
    // log before logVariable points the script at it.
    const std::string log = folder / "boxes.log";
    ScopedVariable logVariable{"LARKWHEEL_MSGBOX_LOG", log};
};

// Script results: a box with OK alone answers 1, and a Yes/No or Yes/No/Cancel box answers 2 by
// default, the number a pressed Yes gives below. Boxes with no title log a default caption
// ("Info", "Error"), while the explicit "" leaves the line starting with a tab.
TEST_F(MessageBoxLogTest, BoxesShowTheirIconTitleAndTextAndAnswerTheDefaultButton) {
    ScriptRun run(uR"($info = MessageBox.ShowInfo("Saved.")
$error = MessageBox.ShowError("Failed.")
$warning = MessageBox.ShowWarning("Careful.", "Disk", BUTTONS_OK_CANCEL)
$question = MessageBox.ShowQuestion("Go on?", "Next", BUTTONS_YES_NO)
$three = MessageBox.ShowQuestion("Save?", "", BUTTONS_YES_NO_CANCEL)
$seven = MessageBox.ShowInfo("Seven", "Odd", 7)
$negative = MessageBox.ShowInfo("Minus", "Odd", 0 - 1)
$lines = MessageBox.ShowInfo("one^^ltwo^^ttab"))");
    EXPECT_EQ("", run.Error());
    EXPECT_EQ("numeric 1", run.Variable(u"$info"));
    EXPECT_EQ("numeric 1", run.Variable(u"$error"));
    EXPECT_EQ("numeric 1", run.Variable(u"$warning"));
    EXPECT_EQ("numeric 2", run.Variable(u"$question"));
    EXPECT_EQ("numeric 2", run.Variable(u"$three"));
    // Button values 7 and 0 - 1 are outside the table, so the box falls back to OK alone and
    // answers 1.
    EXPECT_EQ("numeric 1", run.Variable(u"$seven"));
    EXPECT_EQ("numeric 1", run.Variable(u"$negative"));
    const std::vector<std::string> expected = {
        "Info\tinformation\tSaved.", "Error\terror\tFailed.",
        "Disk\twarning\tCareful.",   "Next\tquestion\tGo on?",
        "\tquestion\tSave?",         "Odd\tinformation\tSeven",
        "Odd\tinformation\tMinus",   "Info\tinformation\tone\\r\\ntwo\\ttab",
    };
    EXPECT_EQ(expected, LoggedBoxes());
}

// Boxes answered by a presenter, as the main program answers them on its UI thread.
class MessageBoxAnswerTest : public BasicFamilies::CallTest {
protected:
    // The previous presenter is saved here for TearDown. The presenter sets a last-error code
    // before it returns, so the tests also check that a leftover code does not change the call's
    // result.
    void SetUp() override {
        previous_ = Platform::SetMessageBoxPresenter([this](const Platform::MessageBoxRequest& request) {
            shown.push_back(request);
            Platform::SetLastError(Platform::kErrorAccessDenied); // a toolkit may leave a code behind
            // When answer is empty, the request's close answer is dereferenced, so the cases leave
            // answer empty only for button sets that have one; for example, set 3 closed gives "0"
            // and set 0 closed gives "1".
            return answer ? *answer : *request.CloseAnswer();
        });
    }
    void TearDown() override { Platform::SetMessageBoxPresenter(previous_); }

    // The button that answers; none: the box is closed by its close button or Escape.
    std::optional<Platform::MessageBoxAnswer> answer;
    std::vector<Platform::MessageBoxRequest> shown;

private:
    // Unsetting the log variable for the fixture's lifetime keeps the calls away from the log file
    // and sends each box to the presenter.
    ScopedVariable noLog_{"LARKWHEEL_MSGBOX_LOG", std::nullopt};
    Platform::MessageBoxPresenter previous_;
};

TEST_F(MessageBoxAnswerTest, ThePressedButtonIsTheResult) {
    // Each row holds the button set, the button pressed (or nullopt for a closed box) and the
    // expected result text; for example, set 1 with Cancel pressed gives "0".
    const std::tuple<int, std::optional<Platform::MessageBoxAnswer>, const char*> cases[] = {
        {2, Platform::IDYES, "2"}, {2, Platform::IDNO, "3"},     {3, Platform::IDNO, "3"},
        {3, std::nullopt, "0"},    {1, Platform::IDCANCEL, "0"}, {1, Platform::IDOK, "1"},
        {0, Platform::IDOK, "1"},  {0, std::nullopt, "1"},
    };
    for (const auto& [buttons, pressed, result] : cases) {
        answer = pressed;
        EXPECT_EQ(result, CallText(u"MessageBox", u"ShowQuestion", {u"Go on?", u"Title", buttons}));
    }
    // The call error is checked once after the loop, so a failure in any row shows up here.
    EXPECT_FALSE(error.error) << ErrorMessage();
}

TEST_F(MessageBoxAnswerTest, ButtonsOutsideTheTableShowOkAlone) {
    answer = Platform::IDOK;
    // The last value is 2 with bit 32 set: its low 32 bits name a valid set, yet it still shows OK
    // alone, so the whole 64-bit value is checked.
    for (int64_t buttons : {int64_t{4}, int64_t{7}, int64_t{-1}, int64_t{1} << 32 | 2}) {
        shown.clear();
        EXPECT_EQ("1", CallText(u"MessageBox", u"ShowWarning", {u"m", u"t", buttons}));
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(std::vector<Platform::MessageBoxAnswer>{Platform::IDOK}, shown[0].Buttons()) << buttons;
        EXPECT_EQ(Platform::MessageBoxIcon::Warning, shown[0].Icon());
    }
}

// An explicit empty title is kept as it is, while an omitted title takes the icon's default
// caption, "Error".
TEST_F(MessageBoxAnswerTest, AnEmptyTitleStaysEmpty) {
    answer = Platform::IDOK;
    Call(u"MessageBox", u"ShowError", {u"m", u""});
    Call(u"MessageBox", u"ShowError", {u"m"});
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(u"", shown[0].Caption());
    EXPECT_EQ(u"Error", shown[1].Caption());
}

// Called without arguments, each function returns none, and its error runs the argument number
// straight onto "argument". The presenter is never reached.
TEST_F(MessageBoxAnswerTest, MissingMessageHasNoBlankBeforeTheNumber) {
    for (const char16_t* name : {u"ShowInfo", u"ShowError", u"ShowWarning", u"ShowQuestion"}) {
        error.Clear();
        EXPECT_EQ("<none>", CallText(u"MessageBox", name));
        EXPECT_EQ("MessageBox." + BasicFamilies::Utf8(name) + ": missing input argument1.", ErrorMessage());
    }
    EXPECT_TRUE(shown.empty());
}

} // namespace
