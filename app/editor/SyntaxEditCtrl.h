#pragma once

#include "app/editor/BackgroundCheck.h"
#include "app/editor/LanguageDefinition.h"
#include "app/editor/WxStc.h"
#include "interpreter/LarkwheelParser.h"
#include "wx_common/LiveWindows.h"

#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxTopLevelWindow;

// The text control of every script window and of the samples browser. Colouring and folding come
// from the language definition and the words of the script (variables, families, functions); they
// are worked out line by line as the control asks for them, so a keystroke restyles only the lines
// it affects. The control also checks its script in the background: after a change, the newest
// text is parsed on a worker (changes coming quicker than checks are coalesced), and the newest
// finished check answers the variable types of the member lists after ":" and the help keyword.
// The member list after "." and the call tip after "(" need only the words before the caret.
//
// Offsets named so count UTF-16 code units of the script text, as the script's entities do;
// positions are the control's own (bytes of UTF-8).
class CLarkwheelSyntaxEditCtrl : public wxStyledTextCtrl {
public:
    // Member-list images: 0 for a function, 1 for a property.
    static constexpr int kFunctionImage = 0;
    static constexpr int kPropertyImage = 1;

    CLarkwheelSyntaxEditCtrl(wxWindow* parent, wxWindowID id, long style = 0);
    ~CLarkwheelSyntaxEditCtrl() override;

    // The kit's loader of XML settings: takes a language definition's text. False when the text is
    // no definition; the control then keeps the one it had.
    bool LoadXmlSettings(const std::u16string& xml);
    const std::optional<LanguageDefinition>& GetDefinition() const { return definition_; }

    void EnableMemberLists(bool enable) { memberLists_ = enable; }
    bool MemberListsEnabled() const { return memberLists_; }
    // Fold levels follow the text while outlining is on.
    void EnableOutlining(bool enable);
    // Colours and folds the whole text now (after the definition changed).
    void UpdateOutlineAndColours();
    void SetMemberListImages(const wxBitmap& function, const wxBitmap& property);
    // The font of every style of the text; the control's own colours, links and call-tip colours
    // stay as they are.
    void SetEditorFont(const wxFont& font);
    // The line-number margin, as wide as the largest line number needs (at least 30 pixels); it
    // widens and narrows with the number of lines and the font.
    void ShowLineNumbers(bool show);

    // The text up to its first NUL, and a new text that starts unmodified at the top.
    std::u16string GetScriptText() const;
    void SetScriptText(const std::u16string& text);

    // The caret as an offset of the script text.
    size_t GetCaretOffset() const;
    void SetCaretOffset(size_t offset);

    // The help keyword of the nearest token at or before the caret; "Replace" when there is none.
    std::u16string GetHelpKeyword();
    // The help book's page for that token (HelpTopics): a function's page, a keyword's page, ""
    // (the book itself) for a token without a keyword, the no-token page when there is none.
    std::u16string GetHelpTopic();

    // The member list that would open for the character before `offset`: whether one may, and its
    // entries (names with their image), in the order the parser lists them.
    bool CanShowMemberList(size_t offset);
    struct MemberListEntry {
        std::u16string name;
        int image;
    };
    std::vector<MemberListEntry> ListMembers(size_t offset);

    // The signature shown for a "(" typed at `offset`, or "" when the name before it is no function.
    std::u16string CallTipFor(size_t offset);
    // The call tip on display, or "" when none is.
    const std::u16string& ShownCallTip() const { return shownTip_; }
    void HideCallTip();

    // The colour style the control chooses for the word at `offset`, or nullopt to let the
    // definition decide.
    std::optional<uint8_t> GetWordColor(size_t offset, std::u16string_view word);

    // The parser of the newest finished check.
    Larkwheel::LarkwheelParser& LookupParser() { return check_.Parser(); }
    // Whether the newest finished check saw the text as it is now.
    bool IsCheckCurrent() const { return check_.Generation() == textGeneration_; }
    // Checks the text as it is now on the UI thread, unless the newest check saw it already.
    void EnsureCheckCurrent();
    // Takes a finished check of the text of `generation`; false when it is older than the one held.
    bool AcceptCheck(BackgroundCheck::Result result);
    // The number of the text as it is now; every change raises it.
    uint64_t TextGeneration() const { return textGeneration_; }

private:
    // The nearest token at or before the caret that starts an entity; null when there is none.
    const Larkwheel::Token* TokenAtCaret();

    void OnModified(wxStyledTextEvent& event);
    void OnStyleNeeded(wxStyledTextEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnMarginClick(wxStyledTextEvent& event);
    void OnHidingEvent(wxEvent& event);
    void OnTopLevelChange(wxEvent& event);

    void OnHotspotClick(wxStyledTextEvent& event);
    void OnCheckTimer(wxTimerEvent& event);
    void OnCheckFinished(wxThreadEvent& event);

    void StyleLines(int firstLine, int lastLine);
    void ApplyStyles();
    void UpdateLineNumberMargin();
    void ShowMemberList();
    void ShowCallTip(const std::u16string& signature);
    void WatchTopLevel(bool watch);

    // Look-ups at a position of the control: what lies before it on its line.
    bool CanShowMemberListAt(int position);
    std::vector<MemberListEntry> ListMembersAt(int position);
    std::u16string CallTipBefore(int position);
    std::u16string LineBefore(int position);
    int PositionOf(size_t offset) const;

    std::optional<LanguageDefinition> definition_;
    bool memberLists_ = false;
    bool outlining_ = false;
    bool lineNumbers_ = false;
    std::u16string shownTip_;
    wxWeakRef<wxTopLevelWindow> watchedTopLevel_; // goes by itself when the window goes

    uint64_t textGeneration_ = 0;
    LatestCheck check_;
    wxTimer checkTimer_;
    std::unique_ptr<LiveWindow> live_;
    std::unique_ptr<BackgroundCheck> background_;
};
