#pragma once

#include "app/editor/LanguageDefinition.h"
#include "app/editor/WxStc.h"
#include "interpreter/LarkwheelParser.h"

#include <optional>
#include <string>
#include <vector>

class wxTopLevelWindow;

// The text control of every script window and of the samples browser. The control keeps a parser
// of its own that re-parses the whole text after every change (the background check); what that
// parse finds drives the colouring of variables, namespaces and functions, the member lists
// after "." and ":", the call tip after "(" and the help keyword at the caret. Keywords, constants,
// strings, comments, links and folding come from the language definition.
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
    // Outlining re-runs over the whole text after every change while it is on.
    void EnableOutlining(bool enable);
    // One outline and colouring pass over the whole text now.
    void UpdateOutlineAndColours();
    void SetMemberListImages(const wxBitmap& function, const wxBitmap& property);
    // The font of every style of the text.
    void SetEditorFont(const wxFont& font);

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

    // The parser of the background check, reflecting the text of the last change.
    Larkwheel::LarkwheelParser& LookupParser() { return parser_; }

private:
    // The nearest token at or before the caret that starts an entity; null when there is none.
    const Larkwheel::Token* TokenAtCaret();

    void OnModified(wxStyledTextEvent& event);
    void OnStyleNeeded(wxStyledTextEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnMarginClick(wxStyledTextEvent& event);
    void OnIndicatorClick(wxStyledTextEvent& event);
    void OnHidingEvent(wxEvent& event);
    void OnTopLevelChange(wxEvent& event);

    void OnTextChanged();
    void ApplyDefinitionStyles();
    void ApplyColours(const std::u16string& text);
    void ApplyFolding(const std::u16string& text);
    void ShowMemberList();
    void ShowCallTip(const std::u16string& signature);
    void WatchTopLevel(bool watch);
    Larkwheel::Entity* EntityAt(int32_t offset);

    Larkwheel::LarkwheelParser parser_;
    std::optional<LanguageDefinition> definition_;
    bool memberLists_ = false;
    bool outlining_ = false;
    std::u16string shownTip_;
    wxTopLevelWindow* watchedTopLevel_ = nullptr;
    std::vector<std::u16string> foldTexts_; // the folded text of each header line
};
