/*
 * Drives the script editor inside a running application with typed keys, simulated mouse clicks
 * and direct calls, and checks what a user of it sees: member lists after a dot or colon, call
 * tips after an opening bracket, styles and fold levels, link opening, the line number margin, the
 * call tip's colours and help keywords. Each test opens a fresh script window through Editor,
 * which works only after SetUp has started the application. Tests that read styles or fold levels
 * first call UpdateOutlineAndColours or Colourise. Tests that need variable types first wait until
 * the background check is current, because those types come from the newest finished check.
 */
#include "app/editor/BackgroundCheck.h"
#include "app/editor/LinkOpening.h"
#include "app/editor/SyntaxColouring.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The editor as the user meets it: real keystrokes into a script window.
class EditCtrl : public AppFixture {
protected:
    // A skipped fixture returns before StartApp, so no window is opened; a failed start stops the
    // test at the assertion, before its body runs.
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(StartApp());
    }

    // A script window with the text, the caret at its end.
    CLarkwheelSyntaxEditCtrl* Editor(const std::u16string& text = u"") {
        // NewScript can give no view, and then Editor gives null; every test asserts the pointer
        // before using it.
        CLarkwheelSyntaxEditView* view = NewScript(text);
        return view ? view->GetEditCtrl() : nullptr;
    }

    // Flattens list entries to their names and checks, one entry at a time, that each carries the
    // expected image: the tests pass 0 for a family's functions and 1 for an object's properties.
    static std::vector<std::u16string>
    Names(const std::vector<CLarkwheelSyntaxEditCtrl::MemberListEntry>& entries, int image) {
        std::vector<std::u16string> names;
        for (const auto& entry : entries) {
            EXPECT_EQ(entry.image, image);
            names.push_back(entry.name);
        }
        return names;
    }

    // A click on the fold margin beside the line.
    static void ClickFoldMargin(CLarkwheelSyntaxEditCtrl* ctrl, int line) {
        // Builds the margin-click event for margin 1 at the line's first position and sends it
        // through the control's own handlers, so folding runs the same code as a mouse click
        // without depending on where the margin is drawn.
        wxStyledTextEvent click(wxEVT_STC_MARGINCLICK, ctrl->GetId());
        click.SetEventObject(ctrl);
        click.SetMargin(1);
        click.SetPosition(ctrl->PositionFromLine(line));
        ctrl->ProcessWindowEvent(click);
    }

    // The style the control gave the first character of the first `what` in the text.
    int StyleOf(CLarkwheelSyntaxEditCtrl* ctrl, const std::string& what) {
        // The texts in these tests are plain ASCII, so the byte offset that find gives equals the
        // control's character position.
        return ctrl->GetStyleAt(ctrl->GetText().ToStdString().find(what));
    }
};

TEST_F(EditCtrl, ADotAfterAFamilyListsItsFunctions) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor();
    ASSERT_NE(ctrl, nullptr);
    Type("$e = File.");
    ASSERT_TRUE(ctrl->AutoCompActive());
    // The list is rebuilt at the caret. Its size must equal the registry's count for File, so it
    // holds every function of the family and nothing else.
    std::vector<std::u16string> names = Names(ctrl->ListMembers(ctrl->GetCaretOffset()), 0);
    EXPECT_NE(std::find(names.begin(), names.end(), u"Exists"), names.end());
    EXPECT_EQ(names.size(), Larkwheel::FunctionRegistry::Instance().GetNamespaceFunctions(u"File").size());
    ctrl->AutoCompCancel();

    // The "\r" is the Enter key, so the next statement starts on a line of its own.
    Type("\r$n = Nothing.");
    EXPECT_FALSE(ctrl->AutoCompActive()); // no family of that name
}

TEST_F(EditCtrl, AColonAfterAnObjectVariableListsItsProperties) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u"$m = Email.CreateEmailMessage()\r\n$n = 5\r\n");
    ASSERT_NE(ctrl, nullptr);
    // The variables' types come from the newest finished check, which runs in the background.
    ASSERT_TRUE(WaitUntil([&] { return ctrl->IsCheckCurrent(); }));
    Type("$s = $m:");
    ASSERT_TRUE(ctrl->AutoCompActive());
    // Sorted before comparing, because these checks are about which properties appear, not their
    // order.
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
    // The tip gives the result type, the family-qualified name and each parameter with its type.
    EXPECT_EQ(ctrl->ShownCallTip(), u"bool = File.Exists(FilePath As string)");
    EXPECT_TRUE(ctrl->CallTipActive());
    Type("\"");
    EXPECT_EQ(ctrl->ShownCallTip(), u""); // any other character hides it
    EXPECT_FALSE(ctrl->CallTipActive());

    // Closes the string and the call first, so the next line starts outside them.
    Type("\")\r$f = File.Exists (");
    EXPECT_EQ(ctrl->ShownCallTip(), u""); // a blank before the bracket: no call
    Type("\r$g = Exists(");
    EXPECT_EQ(ctrl->ShownCallTip(), u"");
}

TEST_F(EditCtrl, ColoursComeFromTheDefinitionAndTheScript) {
    CLarkwheelSyntaxEditCtrl* ctrl =
        Editor(u"if ($v == BTN_yes) {\r\n  $w = File.Exists(\"x\") // done\r\n}\r\n/* end */");
    ASSERT_NE(ctrl, nullptr);
    // Styles and folds the whole text at once instead of waiting for the control to ask for it.
    ctrl->UpdateOutlineAndColours();
    EXPECT_EQ(StyleOf(ctrl, "if"), TextStyles::kKeywordBase);
    // The offset from kKeywordBase tells which keyword set matched: the control word sits at the
    // base and the constant one above it.
    EXPECT_EQ(StyleOf(ctrl, "BTN_yes"), TextStyles::kKeywordBase + 1);
    EXPECT_EQ(StyleOf(ctrl, "$v"), TextStyles::kVariable);
    EXPECT_EQ(StyleOf(ctrl, "File"), TextStyles::kName);
    EXPECT_EQ(StyleOf(ctrl, "Exists"), TextStyles::kName);
    // Block styles count up from kBlockBase: the base is the slash-star comment, +1 a string and
    // +2 a line comment.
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

    ClickFoldMargin(ctrl, 0);
    EXPECT_FALSE(ctrl->GetFoldExpanded(0));
    EXPECT_FALSE(ctrl->GetLineVisible(1));
    EXPECT_FALSE(ctrl->GetLineVisible(2));
    EXPECT_TRUE(ctrl->GetLineVisible(3));
}

TEST_F(EditCtrl, EachBlockOfAnIfChainFoldsOnItsOwn) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u"If ($a) {\r\n"       // 0
                                            u"  $b = 1\r\n"        // 1
                                            u"} ElseIf ($c) {\r\n" // 2
                                            u"  $d = 2\r\n"        // 3
                                            u"  $e = 3\r\n"        // 4
                                            u"} Else {\r\n"        // 5
                                            u"  $f = 4\r\n"        // 6
                                            u"}\r\n");             // 7
    ASSERT_NE(ctrl, nullptr);
    ctrl->UpdateOutlineAndColours();
    // The ElseIf line is a header at the base level, not nested in the If block, so each block of
    // the chain is a sibling of the others.
    EXPECT_EQ(ctrl->GetFoldLevel(2), wxSTC_FOLDLEVELBASE | wxSTC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(ctrl->GetFoldLevel(3), wxSTC_FOLDLEVELBASE + 1);
    EXPECT_EQ(ctrl->GetLastChild(2, -1), 4);
    EXPECT_EQ(ctrl->GetLastChild(0, -1), 1);
    EXPECT_EQ(ctrl->GetLastChild(5, -1), 7); // the last block takes its "}" line

    ClickFoldMargin(ctrl, 0);
    EXPECT_FALSE(ctrl->GetFoldExpanded(0));
    EXPECT_FALSE(ctrl->GetLineVisible(1));
    EXPECT_TRUE(ctrl->GetLineVisible(2)); // the ElseIf line stays, with its own block open
    EXPECT_TRUE(ctrl->GetLineVisible(3));
    EXPECT_TRUE(ctrl->GetLineVisible(5));
}

TEST_F(EditCtrl, TypingRestylesTheLinesBelowThatItChanges) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u"$a = 1\r\n$b = 2\r\n$c = 3");
    ASSERT_NE(ctrl, nullptr);
    // The caret goes to the start, and pending events run first, so the typed comment opener lands
    // before "$a".
    ctrl->GotoPos(0);
    ProcessEvents();
    Type("/* ");
    ctrl->Colourise(ctrl->GetEndStyled(), -1); // what the control asks for when it shows the lines
    EXPECT_EQ(StyleOf(ctrl, "$c"), TextStyles::kBlockBase);
    EXPECT_EQ(ctrl->GetFoldLevel(0) & wxSTC_FOLDLEVELHEADERFLAG, wxSTC_FOLDLEVELHEADERFLAG);
    ctrl->DocumentEnd();
    ProcessEvents();
    Type(" */");
    ctrl->Colourise(ctrl->GetEndStyled(), -1);
    EXPECT_EQ(StyleOf(ctrl, "$b"), TextStyles::kBlockBase);
    EXPECT_EQ(ctrl->GetFoldLevel(2), wxSTC_FOLDLEVELBASE + 1);
}

TEST_F(EditCtrl, AFoldPointThatGoesAwayWhileFoldedShowsItsLinesAgain) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u"If ($a) {\r\n  $b = 1\r\n}\r\n$c = 2");
    ASSERT_NE(ctrl, nullptr);
    ctrl->UpdateOutlineAndColours();
    ClickFoldMargin(ctrl, 0);
    ASSERT_FALSE(ctrl->GetLineVisible(1));
    ctrl->DeleteRange(static_cast<int>(ctrl->GetLine(0).find('{')), 1);
    ctrl->Colourise(ctrl->GetEndStyled(), -1);
    EXPECT_FALSE(ctrl->GetFoldLevel(0) & wxSTC_FOLDLEVELHEADERFLAG);
    // The hidden lines come back through later events, so the test waits instead of checking at
    // once.
    EXPECT_TRUE(WaitUntil([&] { return ctrl->GetLineVisible(1) && ctrl->GetLineVisible(2); }));
}

TEST_F(EditCtrl, AnOlderCheckNeverReplacesANewerOne) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u"$first = File.Exists(\"a\")");
    ASSERT_NE(ctrl, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ctrl->IsCheckCurrent(); }));
    // TextGeneration grows with each change of text; AcceptCheck takes a generation paired with a
    // check result.
    const uint64_t current = ctrl->TextGeneration();
    // A check of an older text that finishes late is dropped; the newest check stays.
    EXPECT_FALSE(ctrl->AcceptCheck({current - 1, CheckScript(u"$older = 1")}));
    // A check carrying the same generation as the one already held is refused as well.
    EXPECT_FALSE(ctrl->AcceptCheck({current, CheckScript(u"$same = 1")}));
    // The first check's variables stay in the lookup parser, and nothing from the refused checks
    // appears.
    EXPECT_NE(ctrl->LookupParser().variables.Get(u"$first", u""), nullptr);
    EXPECT_EQ(ctrl->LookupParser().variables.Get(u"$older", u""), nullptr);

    // Typing raises the generation and starts a new check, which the test then waits for.
    Type("\r$second = 2");
    ASSERT_TRUE(WaitUntil([&] { return ctrl->IsCheckCurrent(); }));
    EXPECT_GT(ctrl->TextGeneration(), current);
    EXPECT_NE(ctrl->LookupParser().variables.Get(u"$second", u""), nullptr);
}

TEST_F(EditCtrl, LinksOpenDirectlyOnlyForWebFtpAndMail) {
    struct Case {
        std::u16string address;
        bool direct;
    } cases[] = {
        {u"http://example.org", true},     {u"HTTPS://example.org", true}, {u"ftp://example.org", true},
        {u"mailto:ops@example.org", true}, {u"file:///etc/passwd", false}, {u"telnet://host", false},
        {u"news://host", false},           {u"gopher://host", false},      {u"nntp://host", false},
        {u"wais://host", false},           {u"prospero://host", false},    {u"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        // The failure message turns each char16_t into one char, which is faithful for these ASCII
        // addresses.
        EXPECT_EQ(OpensWithoutAsking(c.address), c.direct) << std::string(c.address.begin(), c.address.end());
    }
    // Another scheme asks first; "No" opens nothing.
    answers.push_back(Platform::IDNO);
    // The answers queue supplies the reply to the next message box, and boxes records each box
    // shown.
    OpenLink(u"file:///etc/passwd");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"file:///etc/passwd"), std::u16string::npos);
    // The question must be a Yes/No box, so "No" is a real choice.
    EXPECT_EQ(boxes[0].style & Platform::MB_YESNO, Platform::MB_YESNO);
}

// Without a launcher of the tests' own, a link goes through the program's own door to the desktop's
// opener: the opener found on the PATH starts when it is the user's own, and when another account
// could have put it there it is not started and a box names it.
TEST_F(EditCtrl, ALinkGoesToTheDesktopsOpenerThroughTheProgramsOwnDoor) {
    namespace fs = std::filesystem;
    TempFolder folder;
    // The folder and bin get mode 0755, so no other account can write into them.
    fs::permissions(folder.Path(), fs::perms(0755));
    const fs::path bin = folder.Path() / "bin";
    fs::create_directories(bin);
    fs::permissions(bin, fs::perms(0755));
    const fs::path record = folder.Path() / "opened.txt";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf %s \"$1\" > '" << record.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms(0755));
    // PATH is saved here so it can be restored at the end.
    const std::string path = std::getenv("PATH");
    // With PATH holding only bin, the opener found is the script just written.
    setenv("PATH", bin.c_str(), 1);
    boxes.clear();
    OpenLink(u"https://example.org/help");
    // The opener runs as a separate process, so the record file is awaited.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(record) && fs::file_size(record) > 0; }));
    EXPECT_EQ(TempFolder::Read(record.string()), "https://example.org/help");
    EXPECT_TRUE(boxes.empty());
    // An empty reason from Unavailable means another account can be used; otherwise the ownership
    // case is skipped.
    if (OtherAccount::Unavailable().empty()) {
        fs::remove(record);
        // lchown hands the script to the other account; opening must then refuse to start it, so
        // no record appears, and show a box that names it.
        ASSERT_EQ(lchown((bin / "xdg-open").c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
        OpenLink(u"https://example.org/help");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(Utf8ToWide((bin / "xdg-open").string()) + u" belongs to another user"),
                  std::u16string::npos);
        EXPECT_FALSE(fs::exists(record));
    }
    setenv("PATH", path.c_str(), 1);
}

TEST_F(EditCtrl, ACtrlClickOnALinkReachesTheOpenerAfterAnyFontChange) {
    std::vector<std::u16string> launched;
    // The launcher records addresses instead of opening them; it is cleared at the end so later
    // tests use the normal path.
    SetLinkLauncher([&](const std::u16string& address) { launched.push_back(address); });
    CLarkwheelSyntaxEditCtrl* ctrl =
        Editor(u"// help: http://example.org/help\r\n$a = 1 // file:///etc/hosts\r\n$b = 2\r\n");
    ASSERT_NE(ctrl, nullptr);
    // The font changes before styling, and the link style must still be a hotspot and underlined
    // afterwards.
    ctrl->SetEditorFont(wxFont(wxFontInfo(14).Family(wxFONTFAMILY_TELETYPE)));
    ctrl->Colourise(0, -1);
    EXPECT_TRUE(ctrl->StyleGetHotSpot(TextStyles::kLink));
    EXPECT_TRUE(ctrl->StyleGetUnderline(TextStyles::kLink));

    struct Case {
        std::string text;                  // what is clicked
        int modifiers;                     // held while clicking
        Platform::MessageBoxAnswer answer; // to the question, when one is asked
        std::vector<std::u16string> launched;
        size_t questions;
    } cases[] = {
        {"example.org", wxMOD_NONE, Platform::IDYES, {}, 0},                           // a plain click
        {"org/help", wxMOD_CONTROL, Platform::IDYES, {u"http://example.org/help"}, 0}, // opens at once
        {"$b", wxMOD_CONTROL, Platform::IDYES, {}, 0},                                 // no link
        {"etc/", wxMOD_CONTROL, Platform::IDNO, {}, 1},                                // asks first
        {"hosts", wxMOD_CONTROL, Platform::IDYES, {u"file:///etc/hosts"}, 1},
    };
    for (const Case& c : cases) {
        launched.clear();
        boxes.clear();
        answers.assign(1, c.answer);
        // One past the start of the matched text, so the click lands inside it rather than on its
        // edge.
        const int position = static_cast<int>(ctrl->GetText().ToStdString().find(c.text)) + 1;
        wxPoint point = ctrl->ClientToScreen(ctrl->PointFromPosition(position));
        wxUIActionSimulator input;
        // Moves 2 pixels right and half a line down from the character's top-left corner, into the
        // middle of its cell.
        input.MouseMove(point.x + 2, point.y + ctrl->TextHeight(0) / 2);
        if (c.modifiers == wxMOD_CONTROL) {
            input.KeyDown(WXK_CONTROL);
        }
        input.MouseClick();
        if (c.modifiers == wxMOD_CONTROL) {
            input.KeyUp(WXK_CONTROL);
        }
        ProcessEvents();
        if (!c.launched.empty()) {
            // Opening or asking can happen after the click's events, so the test waits for the
            // launcher or for a box.
            EXPECT_TRUE(WaitUntil([&] { return !launched.empty(); })) << c.text;
        } else if (c.questions > 0) {
            EXPECT_TRUE(WaitUntil([&] { return !boxes.empty(); })) << c.text;
        }
        // A second pass lets any late event arrive before the counts are compared.
        ProcessEvents();
        EXPECT_EQ(launched, c.launched) << c.text;
        EXPECT_EQ(boxes.size(), c.questions) << c.text;
    }
    SetLinkLauncher(nullptr);
}

TEST_F(EditCtrl, TheLineNumberMarginFitsTheLargestLineNumber) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor();
    ASSERT_NE(ctrl, nullptr);
    // What the margin needs to show a number whole: its text and the margin's padding of 3 pixels.
    auto needed = [&](int number) {
        // The test reads the width a number needs from the same line-number style that the margin
        // draws with.
        return ctrl->TextWidth(wxSTC_STYLE_LINENUMBER, std::to_string(number)) + 3;
    };
    // 30 pixels is the narrowest width, kept for short scripts.
    EXPECT_EQ(ctrl->GetMarginWidth(0), 30); // the narrowest, for short scripts

    std::u16string text;
    for (int line = 1; line < 9999; ++line) {
        text += u"$a = 1\r\n";
    }
    ctrl->SetScriptText(text);
    ASSERT_EQ(ctrl->GetLineCount(), 9999);
    EXPECT_GE(ctrl->GetMarginWidth(0), needed(9999));
    const int width9999 = ctrl->GetMarginWidth(0);

    ctrl->DocumentEnd();
    ProcessEvents();
    // Typing, not only SetScriptText, must widen the margin once the count reaches five digits.
    Type("\r"); // the 10 000th line, typed
    ASSERT_EQ(ctrl->GetLineCount(), 10000);
    EXPECT_GE(ctrl->GetMarginWidth(0), needed(10000));
    EXPECT_GT(ctrl->GetMarginWidth(0), width9999);

    // 90001 more lines make 99999 ended lines, plus the empty last line: 100000.
    for (int line = 9999; line < 100000; ++line) {
        text += u"$a = 1\r\n";
    }
    ctrl->SetScriptText(text);
    ASSERT_EQ(ctrl->GetLineCount(), 100000);
    EXPECT_GE(ctrl->GetMarginWidth(0), needed(100000));

    // A bigger font makes the digits wider, so the margin must be measured again.
    ctrl->SetEditorFont(wxFont(wxFontInfo(20).Family(wxFONTFAMILY_TELETYPE))); // a bigger font
    EXPECT_GE(ctrl->GetMarginWidth(0), needed(100000));

    const int width100000 = ctrl->GetMarginWidth(0);
    ctrl->SetScriptText(u"$a = 1");
    // Replacing the text with one line must shrink the margin again.
    EXPECT_LT(ctrl->GetMarginWidth(0), width100000); // and narrow again
    EXPECT_GE(ctrl->GetMarginWidth(0), needed(1));
}

TEST_F(EditCtrl, TheCallTipIsDrawnInTheThemesTooltipColours) {
    CLarkwheelSyntaxEditCtrl* ctrl = Editor(u"$a = 1\r\n$b = 2\r\n$c = 3\r\n");
    ASSERT_NE(ctrl, nullptr);
    // A font change resets every style; the tip keeps its colours.
    ctrl->SetEditorFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE)));
    Type("$e = File.Exists(");
    ASSERT_TRUE(ctrl->CallTipActive());
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    // If the two colours were equal, text pixels could not be told apart from background ones.
    ASSERT_NE(back, text);

    // The tip shows above the caret's line: the screen there, with the tip's background and text.
    const wxPoint caret = ctrl->ClientToScreen(ctrl->PointFromPosition(ctrl->GetCurrentPos()));
    // The area searched is a strip three text lines tall above the caret, from 200 pixels left of
    // it and 600 pixels wide.
    const int height = 3 * ctrl->TextHeight(0);
    const wxRect area(caret.x - 200, caret.y - height, 600, height);
    size_t backPixels = 0, textPixels = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            wxBitmap picture(area.width, area.height);
            {
                // The inner scope ends the memory DC before ConvertToImage reads the bitmap.
                wxMemoryDC memory(picture);
                wxScreenDC screen;
                memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
            }
            const wxImage image = picture.ConvertToImage();
            auto is = [&](int x, int y, const wxColour& colour) { // alpha aside, which the tip does not draw
                return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                       image.GetBlue(x, y) == colour.Blue();
            };
            // The tip is where its background is; the text counts only inside it.
            wxRect tip;
            backPixels = textPixels = 0;
            for (int y = 0; y < image.GetHeight(); ++y) {
                for (int x = 0; x < image.GetWidth(); ++x) {
                    if (is(x, y, back)) {
                        ++backPixels;
                        // The tip's rectangle grows to the bounding box of every
                        // background-coloured pixel.
                        tip = tip.IsEmpty() ? wxRect(x, y, 1, 1) : tip.Union(wxRect(x, y, 1, 1));
                    }
                }
            }
            for (int y = tip.GetTop(); y <= tip.GetBottom() && !tip.IsEmpty(); ++y) {
                for (int x = tip.GetLeft(); x <= tip.GetRight(); ++x) {
                    textPixels += is(x, y, text);
                }
            }
            // The tip is drawn through later events, so the screen is captured again until it has
            // more than 2500 background and 50 text pixels, for up to 10 seconds.
            return backPixels > 2500 && textPixels > 50;
        },
        std::chrono::seconds(10)))
        << "background " << back.GetAsString() << ": " << backPixels << " pixels, text " << text.GetAsString()
        << ": " << textPixels;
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
    // Offsets are in characters: 13 falls inside "Exists" (11 to 16), 20 falls between "a" and the
    // blank of the string, and 27 falls between "I" and "f" of the second line, after 24
    // characters and "\r\n".
    for (const Case& c : cases) {
        ctrl->SetCaretOffset(c.caret);
        EXPECT_EQ(ctrl->GetHelpKeyword(), c.keyword) << c.caret;
    }
}

} // namespace
