#include "app/editor/SyntaxEditCtrl.h"

#include "app/common/HelpTopics.h"
#include "app/editor/LinkOpening.h"
#include "app/editor/Outline.h"
#include "app/editor/SyntaxColouring.h"
#include "app/editor/TextOffsets.h"
#include "interpreter/Entity.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/Token.h"
#include "interpreter/tokens/FunctionToken.h"
#include "wx_common/WxText.h"

#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

constexpr int kLineNumberMargin = 0;
constexpr int kOutlineMargin = 1;
constexpr int kLineNumberMinimumWidth = 30;
// A finished background check, posted by its worker to the control.
constexpr int kCheckFinished = LiveWindows::kUser + 120;
// Changes are checked at most this often; the changes in between are checked together.
constexpr int kCheckDelayMs = 100;
const wxColour kVariableColour(100, 0, 0);
const wxColour kNameColour(0, 0, 100);
const wxColour kLinkColour(0, 0, 238);

wxColour ToColour(const Rgb& rgb) {
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

// What the lines above leave open where a line starts, kept as the line state of the line above:
// a coloured block (a block comment) and the outline's open blocks.
struct LineStartState {
    int colourBlock = -1;
    OutlineState outline;

    int Pack() const { return (colourBlock + 1) | ((outline.openBlock + 1) << 8) | (outline.depth << 16); }
    static LineStartState Unpack(int packed) {
        LineStartState state;
        state.colourBlock = (packed & 0xFF) - 1;
        state.outline.openBlock = ((packed >> 8) & 0xFF) - 1;
        state.outline.depth = packed >> 16;
        return state;
    }
};

void DefineFoldMarkers(wxStyledTextCtrl& control) {
    const wxColour fore(*wxWHITE), back(128, 128, 128);
    control.MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_BOXMINUS, fore, back);
    control.MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_BOXPLUS, fore, back);
    control.MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_VLINE, fore, back);
    control.MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_LCORNER, fore, back);
    control.MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_BOXPLUSCONNECTED, fore, back);
    control.MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_BOXMINUSCONNECTED, fore, back);
    control.MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_TCORNER, fore, back);
}

} // namespace

CLarkwheelSyntaxEditCtrl::CLarkwheelSyntaxEditCtrl(wxWindow* parent, wxWindowID id, long style)
    : wxStyledTextCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style) {
    SetLexer(wxSTC_LEX_CONTAINER);
    SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);
    SetCodePage(wxSTC_CP_UTF8);

    SetMarginType(kLineNumberMargin, wxSTC_MARGIN_NUMBER);
    SetMarginType(kOutlineMargin, wxSTC_MARGIN_SYMBOL);
    SetMarginMask(kOutlineMargin, wxSTC_MASK_FOLDERS);
    SetMarginSensitive(kOutlineMargin, true);
    SetMarginWidth(kOutlineMargin, 0);
    DefineFoldMarkers(*this);
    // The control's own unfolding on fold-level changes is off: it walks the whole block below a
    // changed fold point, styling each line on the way, from inside the control's painting. Fold
    // levels change there (as the lines are styled for display); a fold point that goes away
    // while folded is unfolded afterwards instead (StyleLines).
    SetAutomaticFold(wxSTC_AUTOMATICFOLD_SHOW);
    FoldDisplayTextSetStyle(wxSTC_FOLDDISPLAYTEXT_BOXED);

    ApplyStyles();
    SetHotspotActiveUnderline(true);

    AutoCompSetOrder(wxSTC_ORDER_CUSTOM);
    AutoCompSetIgnoreCase(true);
    AutoCompSetSeparator(' ');
    AutoCompSetTypeSeparator('?');
    CallTipSetPosition(true);

    Bind(wxEVT_STC_MODIFIED, &CLarkwheelSyntaxEditCtrl::OnModified, this);
    Bind(wxEVT_STC_STYLENEEDED, &CLarkwheelSyntaxEditCtrl::OnStyleNeeded, this);
    Bind(wxEVT_STC_CHARADDED, &CLarkwheelSyntaxEditCtrl::OnCharAdded, this);
    Bind(wxEVT_STC_MARGINCLICK, &CLarkwheelSyntaxEditCtrl::OnMarginClick, this);
    Bind(wxEVT_STC_HOTSPOT_CLICK, &CLarkwheelSyntaxEditCtrl::OnHotspotClick, this);
    Bind(wxEVT_KILL_FOCUS, &CLarkwheelSyntaxEditCtrl::OnHidingEvent, this);
    Bind(wxEVT_SIZE, &CLarkwheelSyntaxEditCtrl::OnHidingEvent, this);

    checkTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, &CLarkwheelSyntaxEditCtrl::OnCheckTimer, this);
    live_ = std::make_unique<LiveWindow>(this);
    Bind(EVT_WINDOW_MESSAGE, &CLarkwheelSyntaxEditCtrl::OnCheckFinished, this, kCheckFinished);
    WindowHandle handle = live_->Handle();
    background_ = std::make_unique<BackgroundCheck>(
        [handle] { LiveWindows::PostWindowMessage(handle, kCheckFinished, 0, 0); });
}

CLarkwheelSyntaxEditCtrl::~CLarkwheelSyntaxEditCtrl() {
    checkTimer_.Stop();
    background_.reset(); // no more checks end after this
    live_.reset();
    WatchTopLevel(false);
}

bool CLarkwheelSyntaxEditCtrl::LoadXmlSettings(const std::u16string& xml) {
    std::optional<LanguageDefinition> definition = ParseLanguageDefinition(xml);
    if (!definition) {
        return false;
    }
    definition_ = std::move(definition);
    ApplyStyles();
    UpdateOutlineAndColours();
    return true;
}

void CLarkwheelSyntaxEditCtrl::EnableOutlining(bool enable) {
    outlining_ = enable;
    SetMarginWidth(kOutlineMargin, enable ? 20 : 0);
    if (!enable) {
        for (int line = 0; line < GetLineCount(); ++line) {
            SetFoldLevel(line, wxSTC_FOLDLEVELBASE);
        }
    }
    UpdateOutlineAndColours();
}

void CLarkwheelSyntaxEditCtrl::UpdateOutlineAndColours() {
    StyleLines(0, GetLineCount() - 1);
}

void CLarkwheelSyntaxEditCtrl::SetMemberListImages(const wxBitmap& function, const wxBitmap& property) {
    RegisterImage(kFunctionImage, function);
    RegisterImage(kPropertyImage, property);
}

void CLarkwheelSyntaxEditCtrl::SetEditorFont(const wxFont& font) {
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleClearAll(); // every style takes the font, and loses whatever else was set on it
    ApplyStyles();
    UpdateLineNumberMargin();
}

void CLarkwheelSyntaxEditCtrl::ShowLineNumbers(bool show) {
    lineNumbers_ = show;
    SetMarginWidth(kLineNumberMargin, 0);
    UpdateLineNumberMargin();
}

// As wide as the largest line number needs in the margin's font, and never narrower than 30 pixels.
void CLarkwheelSyntaxEditCtrl::UpdateLineNumberMargin() {
    if (!lineNumbers_) {
        return;
    }
    const wxString widest = "_" + wxString(wxString::Format("%d", GetLineCount()).length(), '9');
    const int width = std::max(kLineNumberMinimumWidth, TextWidth(wxSTC_STYLE_LINENUMBER, widest));
    if (width != GetMarginWidth(kLineNumberMargin)) {
        SetMarginWidth(kLineNumberMargin, width);
    }
}

std::u16string CLarkwheelSyntaxEditCtrl::GetScriptText() const {
    return FromWx(GetText());
}

void CLarkwheelSyntaxEditCtrl::SetScriptText(const std::u16string& text) {
    SetText(ToWx(text));
    EmptyUndoBuffer();
    SetSavePoint();
    GotoPos(0);
}

size_t CLarkwheelSyntaxEditCtrl::GetCaretOffset() const {
    return TextOffsets(GetScriptText()).UnitAt(GetCurrentPos());
}

void CLarkwheelSyntaxEditCtrl::SetCaretOffset(size_t offset) {
    GotoPos(PositionOf(offset));
}

int CLarkwheelSyntaxEditCtrl::PositionOf(size_t offset) const {
    return TextOffsets(GetScriptText()).BytePosition(offset);
}

// The text of the position's line up to the position.
std::u16string CLarkwheelSyntaxEditCtrl::LineBefore(int position) {
    return FromWx(GetTextRange(PositionFromLine(LineFromPosition(position)), position));
}

void CLarkwheelSyntaxEditCtrl::EnsureCheckCurrent() {
    if (!IsCheckCurrent()) {
        AcceptCheck({textGeneration_, CheckScript(GetScriptText())});
    }
}

bool CLarkwheelSyntaxEditCtrl::AcceptCheck(BackgroundCheck::Result result) {
    std::unique_ptr<Larkwheel::LarkwheelParser> released;
    bool taken = check_.Offer(std::move(result), &released);
    background_->Discard(std::move(released));
    return taken;
}

const Larkwheel::Token* CLarkwheelSyntaxEditCtrl::TokenAtCaret() {
    EnsureCheckCurrent();
    auto& entities = LookupParser().entities;
    auto at = entities.upper_bound(static_cast<int32_t>(GetCaretOffset()));
    while (at != entities.begin()) {
        --at;
        if (at->first < 0) {
            break; // the parser's own wrapping, before the script
        }
        if (at->second->token != nullptr) {
            return at->second->token;
        }
    }
    return nullptr;
}

std::u16string CLarkwheelSyntaxEditCtrl::GetHelpKeyword() {
    const Larkwheel::Token* token = TokenAtCaret();
    return token != nullptr ? token->GetHelpKeyword() : u"Replace";
}

std::u16string CLarkwheelSyntaxEditCtrl::GetHelpTopic() {
    const Larkwheel::Token* token = TokenAtCaret();
    if (token == nullptr) {
        return HelpTopics::kNoTokenPage;
    }
    const std::u16string keyword = token->GetHelpKeyword();
    if (keyword.empty()) {
        return u"";
    }
    return dynamic_cast<const Larkwheel::Function*>(token) != nullptr ? HelpTopics::FunctionPage(keyword)
                                                                      : HelpTopics::KeywordPage(keyword);
}

namespace {

// The family and function names of a call written "Family.Function" at the end of the text.
std::optional<std::pair<std::u16string, std::u16string>> TrailingCall(std::u16string_view text) {
    std::u16string name(TrailingName(text));
    size_t dot = text.size() - name.size();
    if (name.empty() || dot == 0 || text[dot - 1] != u'.') {
        return std::nullopt;
    }
    std::u16string space(TrailingName(text.substr(0, dot - 1)));
    if (space.empty()) {
        return std::nullopt;
    }
    return std::make_pair(space, name);
}

} // namespace

bool CLarkwheelSyntaxEditCtrl::CanShowMemberList(size_t offset) {
    return CanShowMemberListAt(PositionOf(offset));
}

// "." after a family, or ":" after a variable that the newest check knows to hold an object.
bool CLarkwheelSyntaxEditCtrl::CanShowMemberListAt(int position) {
    std::u16string before = LineBefore(position);
    if (!memberLists_ || before.empty()) {
        return false;
    }
    const char16_t trigger = before.back();
    before.pop_back();
    std::u16string name(TrailingName(before));
    if (trigger == u'.') {
        return !name.empty() && Larkwheel::FunctionRegistry::Instance().IsNamespace(name);
    }
    if (trigger == u':') {
        if (name.empty() || before.size() == name.size() || before[before.size() - name.size() - 1] != u'$') {
            return false;
        }
        const Larkwheel::Value* value = LookupParser().variables.Get(u"$" + name, u"");
        return value != nullptr && value->Type().find(u"object:") != std::u16string::npos;
    }
    return false;
}

std::vector<CLarkwheelSyntaxEditCtrl::MemberListEntry> CLarkwheelSyntaxEditCtrl::ListMembers(size_t offset) {
    return ListMembersAt(PositionOf(offset));
}

std::vector<CLarkwheelSyntaxEditCtrl::MemberListEntry> CLarkwheelSyntaxEditCtrl::ListMembersAt(int position) {
    std::vector<MemberListEntry> entries;
    if (!CanShowMemberListAt(position)) {
        return entries;
    }
    std::u16string before = LineBefore(position);
    const char16_t trigger = before.back();
    before.pop_back();
    std::u16string name(TrailingName(before));
    Larkwheel::LarkwheelParser& parser = LookupParser();
    if (trigger == u'.') {
        for (const std::u16string& function : parser.ListFunctionNames(name)) {
            entries.push_back({function, kFunctionImage});
        }
        return entries;
    }
    const Larkwheel::Value* value = parser.variables.Get(u"$" + name, u"");
    for (const std::u16string& property :
         parser.ListPropertyNames(value->GetObjectNamespace(), value->GetObjectClassName())) {
        entries.push_back({property, kPropertyImage});
    }
    return entries;
}

std::u16string CLarkwheelSyntaxEditCtrl::CallTipFor(size_t offset) {
    return CallTipBefore(PositionOf(offset));
}

// The signature of the function whose name ends right before the position.
std::u16string CLarkwheelSyntaxEditCtrl::CallTipBefore(int position) {
    auto call = TrailingCall(LineBefore(position));
    if (!call) {
        return {};
    }
    Larkwheel::FunctionTemplate* function = LookupParser().FindFunction(call->first, call->second);
    return function ? function->DescribeSignature() : std::u16string();
}

std::optional<uint8_t> CLarkwheelSyntaxEditCtrl::GetWordColor(size_t offset, std::u16string_view word) {
    int position = PositionOf(offset);
    int lineStart = PositionFromLine(LineFromPosition(position));
    std::u16string line = FromWx(GetLine(LineFromPosition(position)));
    return ScriptWordStyle(line, TextOffsets(line).UnitAt(position - lineStart), word);
}

void CLarkwheelSyntaxEditCtrl::HideCallTip() {
    if (CallTipActive()) {
        CallTipCancel();
    }
    shownTip_.clear();
    WatchTopLevel(false);
}

// A change only marks the text for the next check; the check runs a little later on the worker,
// together with the changes made meanwhile.
void CLarkwheelSyntaxEditCtrl::OnModified(wxStyledTextEvent& event) {
    if (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) {
        ++textGeneration_;
        if (event.GetLinesAdded() != 0) {
            UpdateLineNumberMargin();
        }
        if (!checkTimer_.IsRunning()) {
            checkTimer_.StartOnce(kCheckDelayMs);
        }
    }
    event.Skip();
}

void CLarkwheelSyntaxEditCtrl::OnCheckTimer(wxTimerEvent&) {
    if (IsCheckCurrent()) {
        return;
    }
    const char* bytes = GetCharacterPointer();
    background_->Submit(textGeneration_, std::string(bytes != nullptr ? bytes : "", GetLength()));
}

void CLarkwheelSyntaxEditCtrl::OnCheckFinished(wxThreadEvent&) {
    if (std::optional<BackgroundCheck::Result> result = background_->TakeFinished()) {
        AcceptCheck(std::move(*result));
    }
}

// The control asks for the lines from the first it has not styled since the last change down to
// the position; it asks again for the lines below when it shows them.
void CLarkwheelSyntaxEditCtrl::OnStyleNeeded(wxStyledTextEvent& event) {
    StyleLines(LineFromPosition(GetEndStyled()), LineFromPosition(event.GetPosition()));
}

// Colours and folds the lines, each from the state the line above left (kept as the line's state).
void CLarkwheelSyntaxEditCtrl::StyleLines(int firstLine, int lastLine) {
    if (!definition_) {
        StartStyling(PositionFromLine(firstLine));
        SetStyling(GetLineEndPosition(lastLine) - PositionFromLine(firstLine), TextStyles::kDefault);
        return;
    }
    for (int line = firstLine; line <= lastLine && line < GetLineCount(); ++line) {
        LineStartState start = line > 0 ? LineStartState::Unpack(GetLineState(line - 1)) : LineStartState();
        std::u16string text = FromWx(GetLine(line));
        LineColouring colours = ColourLine(
            *definition_, text, start.colourBlock,
            [&text](size_t offset, std::u16string_view word) { return ScriptWordStyle(text, offset, word); });
        for (const TextRange& link : colours.colouring.links) {
            std::fill_n(colours.colouring.styles.begin() + link.start, link.length, TextStyles::kLink);
        }
        TextOffsets offsets(text);
        std::string bytes(offsets.BytePosition(text.size()), static_cast<char>(TextStyles::kDefault));
        for (size_t unit = 0; unit < text.size(); ++unit) {
            for (int byte = offsets.BytePosition(unit); byte < offsets.BytePosition(unit + 1); ++byte) {
                bytes[byte] = static_cast<char>(colours.colouring.styles[unit]);
            }
        }
        StartStyling(PositionFromLine(line));
        SetStyleBytes(static_cast<int>(bytes.size()), bytes.data());

        LineFolding folding = ::FoldLine(*definition_, text, start.outline);
        if (outlining_) {
            int level = wxSTC_FOLDLEVELBASE + folding.level;
            if (folding.header) {
                level |= wxSTC_FOLDLEVELHEADERFLAG;
            }
            const int previous = GetFoldLevel(line);
            if (previous != level) {
                SetFoldLevel(line, level);
                if ((previous & wxSTC_FOLDLEVELHEADERFLAG) && !(level & wxSTC_FOLDLEVELHEADERFLAG) &&
                    !GetFoldExpanded(line)) {
                    // Its lines would stay hidden with no fold box left to show them.
                    CallAfter([this, line] { FoldLine(line, wxSTC_FOLDACTION_EXPAND); });
                }
            }
        }
        SetLineState(line, LineStartState{colours.openBlock, folding.next}.Pack());
    }
}

void CLarkwheelSyntaxEditCtrl::OnCharAdded(wxStyledTextEvent& event) {
    const int key = event.GetKey();
    if (key == '(') {
        int position = GetCurrentPos();
        std::u16string signature = position > 0 ? CallTipBefore(PositionBefore(position)) : std::u16string();
        if (!signature.empty()) {
            ShowCallTip(signature);
        }
    } else {
        HideCallTip();
    }
    if (definition_ && key > 0 && key < 0x10000 &&
        definition_->intelliSenseChars.find(static_cast<char16_t>(key)) != std::u16string::npos) {
        ShowMemberList();
    }
    event.Skip();
}

void CLarkwheelSyntaxEditCtrl::ShowMemberList() {
    std::vector<MemberListEntry> entries = ListMembersAt(GetCurrentPos());
    if (entries.empty()) {
        return;
    }
    wxString list;
    for (const MemberListEntry& entry : entries) {
        if (!list.empty()) {
            list += ' ';
        }
        list += ToWx(entry.name) + wxString::Format("?%d", entry.image);
    }
    AutoCompShow(0, list);
}

void CLarkwheelSyntaxEditCtrl::ShowCallTip(const std::u16string& signature) {
    CallTipShow(GetCurrentPos(), ToWx(signature));
    shownTip_ = signature;
    WatchTopLevel(true);
}

// While a tip shows, a move, resize or deactivation of the window that holds the control hides it.
void CLarkwheelSyntaxEditCtrl::WatchTopLevel(bool watch) {
    if (watchedTopLevel_) {
        watchedTopLevel_->Unbind(wxEVT_MOVE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
        watchedTopLevel_->Unbind(wxEVT_SIZE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
        watchedTopLevel_->Unbind(wxEVT_ACTIVATE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
        watchedTopLevel_.Release();
    }
    if (watch) {
        watchedTopLevel_ = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow);
        if (watchedTopLevel_) {
            watchedTopLevel_->Bind(wxEVT_MOVE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
            watchedTopLevel_->Bind(wxEVT_SIZE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
            watchedTopLevel_->Bind(wxEVT_ACTIVATE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
        }
    }
}

void CLarkwheelSyntaxEditCtrl::OnTopLevelChange(wxEvent& event) {
    // The handler unbinds itself, which must not happen while the event is being dispatched to it.
    CallAfter([this] { HideCallTip(); });
    event.Skip();
}

void CLarkwheelSyntaxEditCtrl::OnHidingEvent(wxEvent& event) {
    if (!shownTip_.empty()) {
        HideCallTip();
    }
    event.Skip();
}

void CLarkwheelSyntaxEditCtrl::OnMarginClick(wxStyledTextEvent& event) {
    int line = LineFromPosition(event.GetPosition());
    if (event.GetMargin() != kOutlineMargin || !(GetFoldLevel(line) & wxSTC_FOLDLEVELHEADERFLAG) ||
        !definition_) {
        return;
    }
    LineStartState start = line > 0 ? LineStartState::Unpack(GetLineState(line - 1)) : LineStartState();
    LineFolding folding = ::FoldLine(*definition_, FromWx(GetLine(line)), start.outline);
    ToggleFoldShowText(line, ToWx(folding.replaceString));
}

void CLarkwheelSyntaxEditCtrl::OnHotspotClick(wxStyledTextEvent& event) {
    int position = event.GetPosition();
    if ((event.GetModifiers() & wxSTC_KEYMOD_CTRL) && GetStyleAt(position) == TextStyles::kLink) {
        int start = position;
        while (start > 0 && GetStyleAt(start - 1) == TextStyles::kLink) {
            --start;
        }
        int end = position;
        while (end < GetLength() && GetStyleAt(end) == TextStyles::kLink) {
            ++end;
        }
        std::u16string address = FromWx(GetTextRange(start, end));
        CallAfter([address] { OpenLink(address); }); // not from inside the control's click handling
    }
    event.Skip();
}

// Everything the control sets on its styles. A new font resets every style (StyleClearAll), so this
// runs again after one, and after a new definition.
void CLarkwheelSyntaxEditCtrl::ApplyStyles() {
    StyleSetForeground(TextStyles::kVariable, kVariableColour);
    StyleSetForeground(TextStyles::kName, kNameColour);
    // Links: the hotspot is what makes a click on them reach OnHotspotClick.
    StyleSetForeground(TextStyles::kLink, kLinkColour);
    StyleSetHotSpot(TextStyles::kLink, true);
    StyleSetUnderline(TextStyles::kLink, true);
    // Call tips in the desktop theme's tooltip colours (the control's own are grey on white).
    CallTipSetBackground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    CallTipSetForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    if (!definition_) {
        return;
    }
    for (size_t g = 0; g < definition_->keywordGroups.size() && g < TextStyles::kMaxKeywordGroups; ++g) {
        StyleSetForeground(TextStyles::kKeywordBase + g, ToColour(definition_->keywordGroups[g].colour));
    }
    for (size_t b = 0; b < definition_->colourBlocks.size() && b < TextStyles::kMaxColourBlocks; ++b) {
        StyleSetForeground(TextStyles::kBlockBase + b, ToColour(definition_->colourBlocks[b].colour));
    }
}
