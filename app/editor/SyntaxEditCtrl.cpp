#include "app/editor/SyntaxEditCtrl.h"

#include "app/common/HelpTopics.h"
#include "app/editor/Outline.h"
#include "app/editor/SyntaxColouring.h"
#include "app/editor/TextOffsets.h"
#include "interpreter/Entity.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/Token.h"
#include "interpreter/tokens/FunctionToken.h"
#include "scheduler_ui/WxText.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

namespace {

constexpr int kLineNumberMargin = 0;
constexpr int kOutlineMargin = 1;
constexpr int kLinkIndicator = wxSTC_INDIC_CONTAINER;
constexpr int kLinkColourIndicator = wxSTC_INDIC_CONTAINER + 1;
const wxColour kVariableColour(100, 0, 0);
const wxColour kNameColour(0, 0, 100);
const wxColour kLinkColour(0, 0, 238);

wxColour ToColour(const Rgb& rgb) {
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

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
    SetAutomaticFold(wxSTC_AUTOMATICFOLD_SHOW | wxSTC_AUTOMATICFOLD_CHANGE);
    FoldDisplayTextSetStyle(wxSTC_FOLDDISPLAYTEXT_BOXED);

    IndicatorSetStyle(kLinkIndicator, wxSTC_INDIC_PLAIN);
    IndicatorSetForeground(kLinkIndicator, kLinkColour);
    IndicatorSetStyle(kLinkColourIndicator, wxSTC_INDIC_TEXTFORE);
    IndicatorSetForeground(kLinkColourIndicator, kLinkColour);

    AutoCompSetOrder(wxSTC_ORDER_CUSTOM);
    AutoCompSetIgnoreCase(true);
    AutoCompSetSeparator(' ');
    AutoCompSetTypeSeparator('?');
    CallTipSetPosition(true);

    Bind(wxEVT_STC_MODIFIED, &CLarkwheelSyntaxEditCtrl::OnModified, this);
    Bind(wxEVT_STC_STYLENEEDED, &CLarkwheelSyntaxEditCtrl::OnStyleNeeded, this);
    Bind(wxEVT_STC_CHARADDED, &CLarkwheelSyntaxEditCtrl::OnCharAdded, this);
    Bind(wxEVT_STC_MARGINCLICK, &CLarkwheelSyntaxEditCtrl::OnMarginClick, this);
    Bind(wxEVT_STC_INDICATOR_CLICK, &CLarkwheelSyntaxEditCtrl::OnIndicatorClick, this);
    Bind(wxEVT_KILL_FOCUS, &CLarkwheelSyntaxEditCtrl::OnHidingEvent, this);
    Bind(wxEVT_SIZE, &CLarkwheelSyntaxEditCtrl::OnHidingEvent, this);
}

CLarkwheelSyntaxEditCtrl::~CLarkwheelSyntaxEditCtrl() {
    WatchTopLevel(false);
}

bool CLarkwheelSyntaxEditCtrl::LoadXmlSettings(const std::u16string& xml) {
    std::optional<LanguageDefinition> definition = ParseLanguageDefinition(xml);
    if (!definition) {
        return false;
    }
    definition_ = std::move(definition);
    ApplyDefinitionStyles();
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
}

void CLarkwheelSyntaxEditCtrl::UpdateOutlineAndColours() {
    std::u16string text = GetScriptText();
    ApplyColours(text);
    ApplyFolding(text);
}

void CLarkwheelSyntaxEditCtrl::SetMemberListImages(const wxBitmap& function, const wxBitmap& property) {
    RegisterImage(kFunctionImage, function);
    RegisterImage(kPropertyImage, property);
}

void CLarkwheelSyntaxEditCtrl::SetEditorFont(const wxFont& font) {
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleClearAll();
    ApplyDefinitionStyles();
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
    GotoPos(TextOffsets(GetScriptText()).BytePosition(offset));
}

Larkwheel::Entity* CLarkwheelSyntaxEditCtrl::EntityAt(int32_t offset) {
    auto found = parser_.entities.find(offset);
    return found == parser_.entities.end() ? nullptr : found->second.get();
}

const Larkwheel::Token* CLarkwheelSyntaxEditCtrl::TokenAtCaret() {
    auto& entities = parser_.entities;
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

bool CLarkwheelSyntaxEditCtrl::CanShowMemberList(size_t offset) {
    if (!memberLists_ || offset == 0) {
        return false;
    }
    const Larkwheel::Entity* entity = EntityAt(static_cast<int32_t>(offset) - 1);
    if (entity == nullptr) {
        return false;
    }
    const Larkwheel::Entity* before = entity->previous;
    if (entity->GetText() == u".") {
        return before != nullptr && before->isIdentifier && before->IsNamespaceName();
    }
    if (entity->GetText() == u":") {
        if (before == nullptr || !before->isIdentifier || before->previous == nullptr ||
            before->previous->GetText() != u"$") {
            return false;
        }
        const Larkwheel::Value* value = parser_.variables.Get(u"$" + before->GetText(), u"");
        return value != nullptr && value->type.find(u"object:") != std::u16string::npos;
    }
    return false;
}

std::vector<CLarkwheelSyntaxEditCtrl::MemberListEntry> CLarkwheelSyntaxEditCtrl::ListMembers(size_t offset) {
    std::vector<MemberListEntry> entries;
    if (!CanShowMemberList(offset)) {
        return entries;
    }
    const Larkwheel::Entity* entity = EntityAt(static_cast<int32_t>(offset) - 1);
    const Larkwheel::Entity* name = entity->previous;
    if (entity->GetText() == u".") {
        for (const std::u16string& function : parser_.ListFunctionNames(name->GetText())) {
            entries.push_back({function, kFunctionImage});
        }
        return entries;
    }
    const Larkwheel::Value* value = parser_.variables.Get(u"$" + name->GetText(), u"");
    for (const std::u16string& property :
         parser_.ListPropertyNames(value->GetObjectNamespace(), value->GetObjectClassName())) {
        entries.push_back({property, kPropertyImage});
    }
    return entries;
}

std::u16string CLarkwheelSyntaxEditCtrl::CallTipFor(size_t offset) {
    const Larkwheel::Entity* bracket = EntityAt(static_cast<int32_t>(offset));
    if (bracket == nullptr || bracket->previous == nullptr || !bracket->previous->IsFunctionName()) {
        return {};
    }
    const Larkwheel::Entity* name = bracket->previous;
    const Larkwheel::Entity* space = name->previous->previous; // IsFunctionName: "." and a namespace
    Larkwheel::FunctionTemplate* function = parser_.FindFunction(space->GetText(), name->GetText());
    return function ? function->DescribeSignature() : std::u16string();
}

std::optional<uint8_t> CLarkwheelSyntaxEditCtrl::GetWordColor(size_t offset, std::u16string_view) {
    const Larkwheel::Entity* entity = EntityAt(static_cast<int32_t>(offset));
    if (entity == nullptr) {
        return std::nullopt;
    }
    if (entity->GetText() == u"$" && entity->next != nullptr && entity->next->isIdentifier) {
        return TextStyles::kVariable;
    }
    if (entity->IsNamespaceName() || entity->IsFunctionName()) {
        return TextStyles::kName;
    }
    return std::nullopt;
}

void CLarkwheelSyntaxEditCtrl::HideCallTip() {
    if (CallTipActive()) {
        CallTipCancel();
    }
    shownTip_.clear();
    WatchTopLevel(false);
}

void CLarkwheelSyntaxEditCtrl::OnModified(wxStyledTextEvent& event) {
    if (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) {
        OnTextChanged();
    }
    event.Skip();
}

void CLarkwheelSyntaxEditCtrl::OnTextChanged() {
    std::vector<std::u16string> ignored; // the background check shows nothing of what it finds
    try {
        parser_.ParseCollectingErrors(GetScriptText(), ignored);
    } catch (...) {
        // The look-ups work on whatever the parse built before it failed.
    }
}

void CLarkwheelSyntaxEditCtrl::OnStyleNeeded(wxStyledTextEvent&) {
    UpdateOutlineAndColours();
}

void CLarkwheelSyntaxEditCtrl::OnCharAdded(wxStyledTextEvent& event) {
    const int key = event.GetKey();
    if (key == '(') {
        size_t offset = GetCaretOffset();
        std::u16string signature = offset > 0 ? CallTipFor(offset - 1) : std::u16string();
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
    std::vector<MemberListEntry> entries = ListMembers(GetCaretOffset());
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
    if (watchedTopLevel_ != nullptr) {
        watchedTopLevel_->Unbind(wxEVT_MOVE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
        watchedTopLevel_->Unbind(wxEVT_SIZE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
        watchedTopLevel_->Unbind(wxEVT_ACTIVATE, &CLarkwheelSyntaxEditCtrl::OnTopLevelChange, this);
        watchedTopLevel_ = nullptr;
    }
    if (watch) {
        watchedTopLevel_ = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow);
        if (watchedTopLevel_ != nullptr) {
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
    if (event.GetMargin() == kOutlineMargin && (GetFoldLevel(line) & wxSTC_FOLDLEVELHEADERFLAG)) {
        wxString text = line < static_cast<int>(foldTexts_.size()) ? ToWx(foldTexts_[line]) : wxString("...");
        ToggleFoldShowText(line, text);
    }
}

void CLarkwheelSyntaxEditCtrl::OnIndicatorClick(wxStyledTextEvent& event) {
    int position = event.GetPosition();
    if ((event.GetModifiers() & wxSTC_KEYMOD_CTRL) && IndicatorValueAt(kLinkIndicator, position) != 0) {
        int start = IndicatorStart(kLinkIndicator, position);
        int end = IndicatorEnd(kLinkIndicator, position);
        wxLaunchDefaultBrowser(GetTextRange(start, end));
    }
    event.Skip();
}

void CLarkwheelSyntaxEditCtrl::ApplyDefinitionStyles() {
    if (!definition_) {
        return;
    }
    for (size_t g = 0; g < definition_->keywordGroups.size() && g < TextStyles::kMaxKeywordGroups; ++g) {
        StyleSetForeground(TextStyles::kKeywordBase + g, ToColour(definition_->keywordGroups[g].colour));
    }
    for (size_t b = 0; b < definition_->colourBlocks.size() && b < TextStyles::kMaxColourBlocks; ++b) {
        StyleSetForeground(TextStyles::kBlockBase + b, ToColour(definition_->colourBlocks[b].colour));
    }
    StyleSetForeground(TextStyles::kVariable, kVariableColour);
    StyleSetForeground(TextStyles::kName, kNameColour);
}

void CLarkwheelSyntaxEditCtrl::ApplyColours(const std::u16string& text) {
    const int length = GetLength();
    std::vector<char> styles(length, TextStyles::kDefault);
    std::vector<TextRange> links;
    if (definition_) {
        TextOffsets offsets(text);
        Colouring colouring = ColourText(*definition_, text, [this](size_t offset, std::u16string_view word) {
            return GetWordColor(offset, word);
        });
        for (size_t unit = 0; unit < text.size(); ++unit) {
            int end = std::min(offsets.BytePosition(unit + 1), length);
            for (int byte = offsets.BytePosition(unit); byte < end; ++byte) {
                styles[byte] = static_cast<char>(colouring.styles[unit]);
            }
        }
        for (const TextRange& link : colouring.links) {
            int start = offsets.BytePosition(link.start);
            links.push_back({static_cast<size_t>(start),
                             static_cast<size_t>(offsets.BytePosition(link.start + link.length) - start)});
        }
    }
    StartStyling(0);
    SetStyleBytes(length, styles.data());
    for (int indicator : {kLinkIndicator, kLinkColourIndicator}) {
        SetIndicatorCurrent(indicator);
        IndicatorClearRange(0, length);
        for (const TextRange& link : links) {
            IndicatorFillRange(static_cast<int>(link.start), static_cast<int>(link.length));
        }
    }
}

void CLarkwheelSyntaxEditCtrl::ApplyFolding(const std::u16string& text) {
    if (!outlining_ || !definition_) {
        return;
    }
    std::vector<LineFolding> lines = FoldLines(FindOutlineRegions(*definition_, text), text);
    foldTexts_.assign(lines.size(), {});
    const int count = std::min(GetLineCount(), static_cast<int>(lines.size()));
    for (int line = 0; line < count; ++line) {
        int level = wxSTC_FOLDLEVELBASE + lines[line].level;
        if (lines[line].header) {
            level |= wxSTC_FOLDLEVELHEADERFLAG;
        }
        foldTexts_[line] = lines[line].replaceString;
        if (GetFoldLevel(line) != level) {
            SetFoldLevel(line, level);
        }
    }
}
