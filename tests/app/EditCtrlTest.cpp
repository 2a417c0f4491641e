#include "app/editor/SyntaxColouring.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/resources/ResourceIds.h"
#include "interpreter/FunctionRegistry.h"

#include <algorithm>

namespace {

// The editor as the user meets it: real keystrokes into a script window.
class EditCtrl : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(StartApp());
    }

    // A script window with the text, the caret at its end.
    CLarkwheelSyntaxEditCtrl* Editor(const std::u16string& text = u"") {
        CLarkwheelSyntaxEditView* view = NewScript(text);
        return view ? view->GetEditCtrl() : nullptr;
    }

    static std::vector<std::u16string>
    Names(const std::vector<CLarkwheelSyntaxEditCtrl::MemberListEntry>& entries, int image) {
        std::vector<std::u16string> names;
        for (const auto& entry : entries) {
            EXPECT_EQ(entry.image, image);
            names.push_back(entry.name);
        }
        return names;
    }

    // The style the control gave the first character of the first `what` in the text.
    int StyleOf(CLarkwheelSyntaxEditCtrl* ctrl, const std::string& what) {
        return ctrl->GetStyleAt(ctrl->GetText().ToStdString().find(what));
    }
};

TEST_F(EditCtrl, ADotAfterAFamilyListsItsFunctions) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor();
    ASSERT_NE(ctrl, nullptr);
    Type("$e = File.");
    ASSERT_TRUE(ctrl->AutoCompActive());
    std::vector<std::u16string> names = Names(ctrl->ListMembers(ctrl->GetCaretOffset()), 0);
    EXPECT_NE(std::find(names.begin(), names.end(), u"Exists"), names.end());
    EXPECT_EQ(names.size(), Larkwheel::FunctionRegistry::Instance().GetNamespaceFunctions(u"File").size());
    ctrl->AutoCompCancel();

    Type("\r$n = Nothing.");
    EXPECT_FALSE(ctrl->AutoCompActive()); // no family of that name
}

TEST_F(EditCtrl, AColonAfterAnObjectVariableListsItsProperties) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u"$m = Email.CreateEmailMessage()\r\n$n = 5\r\n");
    ASSERT_NE(ctrl, nullptr);
    Type("$s = $m:");
    ASSERT_TRUE(ctrl->AutoCompActive());
    std::vector<std::u16string> names = Names(ctrl->ListMembers(ctrl->GetCaretOffset()), 1);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"FromEmailAddress", u"HtmlContent", u"MessageBody",
                                                  u"Subject", u"ToEmailAddress"}));
    ctrl->AutoCompCancel();

    Type("\r$t = $n:");
    EXPECT_FALSE(ctrl->AutoCompActive()); // a number has no properties
}

TEST_F(EditCtrl, AnOpeningBracketAfterAFunctionShowsItsSignature) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor();
    ASSERT_NE(ctrl, nullptr);
    Type("$e = File.Exists(");
    EXPECT_EQ(ctrl->ShownCallTip(), u"bool = File.Exists(FilePath As string)");
    EXPECT_TRUE(ctrl->CallTipActive());
    Type("\"");
    EXPECT_EQ(ctrl->ShownCallTip(), u""); // any other character hides it
    EXPECT_FALSE(ctrl->CallTipActive());

    Type("\")\r$f = File.Exists (");
    EXPECT_EQ(ctrl->ShownCallTip(), u""); // a blank before the bracket: no call
    Type("\r$g = Exists(");
    EXPECT_EQ(ctrl->ShownCallTip(), u"");
}

TEST_F(EditCtrl, ColoursComeFromTheDefinitionAndTheScript) {
    CLarkwheelSyntaxEditCtrl* ctrl =
        Editor(u"if ($v == BTN_yes) {\r\n  $w = File.Exists(\"x\") // done\r\n}\r\n/* end */");
    ASSERT_NE(ctrl, nullptr);
    ctrl->UpdateOutlineAndColours();
    EXPECT_EQ(StyleOf(ctrl, "if"), TextStyles::kKeywordBase);
    EXPECT_EQ(StyleOf(ctrl, "BTN_yes"), TextStyles::kKeywordBase + 1);
    EXPECT_EQ(StyleOf(ctrl, "$v"), TextStyles::kVariable);
    EXPECT_EQ(StyleOf(ctrl, "File"), TextStyles::kName);
    EXPECT_EQ(StyleOf(ctrl, "Exists"), TextStyles::kName);
    EXPECT_EQ(StyleOf(ctrl, "\"x\""), TextStyles::kBlockBase + 1);
    EXPECT_EQ(StyleOf(ctrl, "// done"), TextStyles::kBlockBase + 2);
    EXPECT_EQ(StyleOf(ctrl, "/* end"), TextStyles::kBlockBase);
    EXPECT_EQ(ctrl->StyleGetForeground(TextStyles::kVariable), wxColour(100, 0, 0));
    EXPECT_EQ(ctrl->StyleGetForeground(TextStyles::kName), wxColour(0, 0, 100));
    EXPECT_EQ(ctrl->StyleGetForeground(TextStyles::kKeywordBase), wxColour(0, 0, 255));
}

TEST_F(EditCtrl, BlocksFoldWithTheirReplacementText) {
    CLarkwheelSyntaxEditCtrl* ctrl =
        Editor(u"While ($a) {\r\n  $s = \"}\"\r\n}\r\n/* one\r\n two */\r\n$b = 1");
    ASSERT_NE(ctrl, nullptr);
    ctrl->UpdateOutlineAndColours();
    EXPECT_TRUE(ctrl->GetFoldLevel(0) & wxSTC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(ctrl->GetFoldLevel(2) & wxSTC_FOLDLEVELNUMBERMASK,
              wxSTC_FOLDLEVELBASE + 1); // "}" of the string
    EXPECT_TRUE(ctrl->GetFoldLevel(3) & wxSTC_FOLDLEVELHEADERFLAG);

    wxStyledTextEvent click(wxEVT_STC_MARGINCLICK, ctrl->GetId());
    click.SetEventObject(ctrl);
    click.SetMargin(1);
    click.SetPosition(ctrl->PositionFromLine(0));
    ctrl->ProcessWindowEvent(click);
    EXPECT_FALSE(ctrl->GetFoldExpanded(0));
    EXPECT_FALSE(ctrl->GetLineVisible(1));
    EXPECT_FALSE(ctrl->GetLineVisible(2));
    EXPECT_TRUE(ctrl->GetLineVisible(3));
}

TEST_F(EditCtrl, HelpKeywordsOfTheTokenAtOrBeforeTheCaret) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u" $e = File.Exists(\"a b\")\r\nIf ($e) {\r\n}");
    ASSERT_NE(ctrl, nullptr);
    struct Case {
        size_t caret;
        std::u16string keyword;
    } cases[] = {
        {0, u"Replace"},  // before any token
        {13, u"Exists1"}, // inside "Exists"
        {20, u""},        // inside the string: no topic of its own
        {27, u"If"},
    };
    for (const Case& c : cases) {
        ctrl->SetCaretOffset(c.caret);
        EXPECT_EQ(ctrl->GetHelpKeyword(), c.keyword) << c.caret;
    }
}

} // namespace
