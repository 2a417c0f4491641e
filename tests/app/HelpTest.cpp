// The help book as the program opens it: F1 in the editor and in the dialogs, and Help > Contents
// && Index, through the program's help viewer.
#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "support/DialogDriver.h"

#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>

namespace {

class Help : public AppFixture {
protected:
    // The page the help viewer shows, after the book's name ("functions/Exists1.htm").
    std::string OpenedPage() {
        wxHtmlHelpController* help = App().GetHelpController();
        if (help == nullptr || help->GetHelpWindow() == nullptr) {
            return "(no viewer)";
        }
        std::string page = help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().ToStdString();
        size_t inBook = page.find("#zip:");
        return inBook == std::string::npos ? page : page.substr(inBook + 5);
    }
    // The text the viewer shows.
    std::string ShownText() {
        std::string text =
            App().GetHelpController()->GetHelpWindow()->GetHtmlWindow()->ToText().ToStdString();
        return text.substr(std::min(text.size(), text.find_first_not_of(" \r\n")));
    }
};

TEST_F(Help, F1OpensTheTopicOfTheTokenAtTheCaret) {
    ASSERT_TRUE(StartApp());
    const std::u16string script = u" $e = File.Exists(\"a\")\r\nIf ($e) {\r\n}\r\n"
                                  u"$m = Email.CreateEmailMessage()\r\n$s = $m:Subject\r\n";
    CLarkwheelSyntaxEditView* view = NewScript(script);
    ASSERT_NE(view, nullptr);
    struct Case {
        std::u16string at; // the caret goes one character into the first occurrence
        std::string page;
        std::string heading; // the page's heading, first in its text
    } cases[] = {
        {u"Exists", "functions/Exists1.htm", "File.Exists"},
        {u"If", "If.htm", "If"},
        {u"Replace", "functions/Replace.htm", "String.Replace"},
        // A property has no topic of its own: the book opens at its start page.
        {u"Subject", "index.htm", "Welcome to Larkwheel"},
        // Before the first token: the authored page on F1 itself, which no function's page replaces.
        {u"", "Replace.htm", "Help in the editor"},
    };
    for (const Case& c : cases) {
        std::u16string text = script;
        if (c.at == u"Replace") {
            text = u"$r = String.Replace(\"a\", \"a\", \"b\")\r\n";
        }
        view->GetEditCtrl()->SetScriptText(text);
        view->GetEditCtrl()->UpdateOutlineAndColours();
        view->GetEditCtrl()->SetCaretOffset(c.at.empty() ? 0 : text.find(c.at) + 1);
        Command(Ids::kHelp); // F1
        EXPECT_EQ(OpenedPage(), c.page) << Larkwheel::Helper::WideToUtf8(c.at);
        EXPECT_EQ(ShownText().rfind(c.heading, 0), 0u) << c.page << ": " << ShownText();
    }
    EXPECT_TRUE(boxes.empty()) << Larkwheel::Helper::WideToUtf8(boxes.front().text);
}

// Every item of the Help menu does something here: the commands for web pages the product does not
// have are left out.
TEST_F(Help, TheMenuOffersTheBookAndTheAboutBoxOnly) {
    ASSERT_TRUE(StartApp());
    wxMenuBar* bar = Frame()->GetMenuBar();
    const int help = bar->FindMenu("Help");
    ASSERT_NE(help, wxNOT_FOUND);
    std::vector<int> commands;
    for (const wxMenuItem* item : bar->GetMenu(help)->GetMenuItems()) {
        if (!item->IsSeparator()) {
            commands.push_back(item->GetId());
        }
    }
    EXPECT_EQ(commands, (std::vector<int>{Ids::kHelpContents, Ids::kAbout}));
}

TEST_F(Help, ContentsAndIndexOpensTheBookAtItsStartPage) {
    ASSERT_TRUE(StartApp());
    Command(Ids::kHelpContents);
    EXPECT_EQ(OpenedPage(), "index.htm");
    EXPECT_TRUE(boxes.empty()) << Larkwheel::Helper::WideToUtf8(boxes.front().text);
    // The help window opens within the screen.
    wxFrame* help = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window)) {
            help = frame;
        }
    }
    ASSERT_NE(help, nullptr);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(screen.Contains(help->GetRect())) << help->GetRect().x << "," << help->GetRect().y << " "
                                                  << help->GetRect().width << "x" << help->GetRect().height;
}

// F1 pressed (as the user presses it) in each of a few dialogs that the menu commands open: the
// book shows its start page, whichever page it showed before.
TEST_F(Help, F1InADialogOpensTheBookAtItsDefaultTopic) {
    ASSERT_TRUE(StartApp());
    DialogDriver dialogs;
    std::vector<std::string> helped;
    auto pressF1 = [&](wxDialog& dialog) {
        if (App().GetHelpController() != nullptr) {
            App().ShowHelpTopic(u"If.htm"); // another page first, so that F1 has to change it
            EXPECT_EQ(OpenedPage(), "If.htm");
        }
        dialog.Show();
        dialog.Raise();
        EXPECT_TRUE(WaitUntil([&] { return dialog.IsActive(); })) << dialog.GetTitle();
        PressKey(WXK_F1);
        if (WaitUntil([&] { return OpenedPage() == "index.htm"; })) {
            helped.push_back(dialog.GetTitle().ToStdString());
        }
        wxHtmlHelpController* help = App().GetHelpController();
        EXPECT_TRUE(help != nullptr && help->GetFrame() != nullptr && help->GetFrame()->IsShown());
        dialog.Hide();
        return wxID_CANCEL;
    };
    for (int command : {Ids::kAbout, Ids::kNewJobGroup, Ids::kOptions}) {
        dialogs.Expect(pressF1);
        Command(command);
    }
    EXPECT_TRUE(dialogs.AllHandled());
    EXPECT_EQ(helped, (std::vector<std::string>{"About Larkwheel", "Job Group", "Options"}));
    EXPECT_TRUE(boxes.empty()) << Larkwheel::Helper::WideToUtf8(boxes.front().text);
}

} // namespace
