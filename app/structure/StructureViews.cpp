/*
 * Shows a script's statements in two ways, both built from a ScriptStructure loaded when the view
 * is created. CJobTabView puts a CLarkwheelDiagram, which paints the boxes LayoutDiagram places,
 * beside two syntax editors in a notebook. CLarkwheelHierarchyView fills a one-column tree. Both
 * get their frame through NewFrame, so without a main frame creation fails. Both still open,
 * empty, when the script does not parse, after LoadStructure has shown the error.
 */
#include "app/structure/StructureViews.h"

#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/frame/ChildFrame.h"
#include "app/resources/AppResources.h"
#include "app/resources/ResourceIds.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/aui/auibook.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/treelist.h>

#include <memory>

namespace {

const wxColour kShapeShade(245, 245, 245);

// The script's structure, or nullptr after showing why there is none.
std::unique_ptr<ScriptStructure> LoadStructure(wxDocument* document, std::u16string* script = nullptr) {
    try {
        // The caller's text is written only after the parse succeeds, so on an error it stays as
        // it was.
        std::u16string text = DocumentScript(static_cast<CLarkwheelSyntaxDoc&>(*document));
        auto structure = std::make_unique<ScriptStructure>(text);
        if (script != nullptr) {
            *script = text;
        }
        return structure;
    } catch (const Larkwheel::Helper::Exception& failure) {
        ShowWindowMessage(failure.message, Platform::MB_ICONERROR);
        return nullptr;
    }
}

CJobFrame* NewFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* mainFrame) {
    // A null main frame gives no frame, and OnCreate then returns false.
    return mainFrame ? new CJobFrame(document, view, mainFrame, "Job") : nullptr;
}

void AddRows(wxTreeListCtrl* tree, wxTreeListItem parent, Larkwheel::StatementNode* first) {
    for (Larkwheel::StatementNode* node = first; node != nullptr; node = node->nextSibling) {
        wxTreeListItem row = tree->AppendItem(parent, ToWx(ScriptStructure::Label(node)));
        // Children are appended before the row is expanded, so every row with a block opens
        // showing its statements.
        AddRows(tree, row, node->firstChild);
        tree->Expand(row);
    }
}

} // namespace

CLarkwheelDiagram::CLarkwheelDiagram(wxWindow* parent, wxWindowID id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL) {
    // wxAutoBufferedPaintDC in OnPaint needs this style; OnPaint paints the whole window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(10, 10);
    Bind(wxEVT_PAINT, &CLarkwheelDiagram::OnPaint, this);
}

void CLarkwheelDiagram::ShowBoxes(std::vector<DiagramBox> boxes) {
    boxes_ = std::move(boxes);
    int right = 0, bottom = 0;
    for (const DiagramBox& box : boxes_) {
        right = std::max(right, box.left + kDiagramBoxWidth);
        bottom = std::max(bottom, box.top + kDiagramBoxHeight);
    }
    // Example: one box at (10, 10) gives a virtual size of 510+10 by 40+10, that is 520 by 50; no
    // boxes give 10 by 10.
    SetVirtualSize(right + 10, bottom + 10);
    Refresh();
}

void CLarkwheelDiagram::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so boxes are drawn at their layout coordinates.
    DoPrepareDC(dc);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    // wxGraphicsContext::Create can return null; then nothing is drawn.
    if (!gc) {
        return;
    }
    wxSize area = GetVirtualSize();
    // At least the client size, so the background gradient also fills a window larger than the
    // diagram.
    area.IncTo(GetClientSize());
    gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, area.y, *wxWHITE, kShapeShade));
    gc->DrawRectangle(0, 0, area.x, area.y);
    gc->SetFont(GetFont(), *wxBLACK);
    for (const DiagramBox& box : boxes_) {
        gc->SetPen(*wxTRANSPARENT_PEN);
        // The shadow is drawn first, 3 pixels down and right, so the box drawn after it leaves
        // only a strip at the right and bottom.
        gc->SetBrush(wxBrush(wxColour(0, 0, 0, 51))); // the shadow, 20 % black
        gc->DrawRectangle(box.left + 3, box.top + 3, kDiagramBoxWidth, kDiagramBoxHeight);
        gc->SetBrush(
            gc->CreateLinearGradientBrush(0, box.top, 0, box.top + kDiagramBoxHeight, *wxWHITE, kShapeShade));
        gc->SetPen(wxPen(*wxBLUE));
        gc->DrawRectangle(box.left, box.top, kDiagramBoxWidth, kDiagramBoxHeight);
        double width = 0, height = 0;
        wxString label = ToWx(box.label);
        gc->GetTextExtent(label, &width, &height);
        // Clipped 4 pixels inside each side, so a long label is cut off at the box. The text
        // starts 2 pixels further in and is centred vertically: a 14-pixel-high text sits at top +
        // (30 - 14) / 2 = top + 8.
        gc->Clip(box.left + 4, box.top, kDiagramBoxWidth - 8, kDiagramBoxHeight);
        gc->DrawText(label, box.left + 6, box.top + (kDiagramBoxHeight - height) / 2);
        gc->ResetClip();
    }
}

wxIMPLEMENT_CLASS(CJobTabView, wxView);

bool CJobTabView::OnCreate(wxDocument* document, long) {
    CJobFrame* frame = NewFrame(document, this, mainFrame_);
    if (frame == nullptr) {
        return false;
    }
    SetFrame(frame);
    tabs_ = new wxAuiNotebook(frame, kTabsId, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP);
    diagram_ = new CLarkwheelDiagram(tabs_, Ids::Command(59649));
    source_ = new CLarkwheelSyntaxEditCtrl(tabs_, Ids::Command(59650));
    // The second editor gets the language definition but no text.
    auto* second = new CLarkwheelSyntaxEditCtrl(tabs_, kSourceTwoId);
    if (std::optional<std::string_view> definition = AppResources::Find(u"XML", Ids::kLanguageDefinition)) {
        source_->LoadXmlSettings(Utf8ToWide(*definition));
        second->LoadXmlSettings(Utf8ToWide(*definition));
    }
    tabs_->AddPage(diagram_, "Larkwheel Visual Layout", true);
    tabs_->AddPage(source_, "Larkwheel Source");
    tabs_->AddPage(second, "Larkwheel Source 2");
    frame->SetContent(tabs_);
    static_cast<CLarkwheelSyntaxDoc*>(document)->SetDocumentTitle("Job");

    std::u16string script;
    // A script that does not parse leaves the diagram and the first editor empty, but the view is
    // still created.
    if (std::unique_ptr<ScriptStructure> structure = LoadStructure(document, &script)) {
        diagram_->ShowBoxes(LayoutDiagram(structure->Root()));
        source_->SetScriptText(script);
    }
    return true;
}

wxIMPLEMENT_CLASS(CLarkwheelHierarchyView, wxView);

bool CLarkwheelHierarchyView::OnCreate(wxDocument* document, long) {
    CJobFrame* frame = NewFrame(document, this, mainFrame_);
    if (frame == nullptr) {
        return false;
    }
    SetFrame(frame);
    tree_ = new wxTreeListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE);
    // Example: a client area 300 wide gives a 280-wide column; any width under 120 gets the 100
    // minimum.
    tree_->AppendColumn("Job Lines", std::max(100, frame->GetClientSize().x - 20));
    frame->SetContent(tree_);
    if (std::unique_ptr<ScriptStructure> structure = LoadStructure(document)) {
        // The outline's root and its siblings become top-level rows under the tree's hidden root
        // item.
        AddRows(tree_, tree_->GetRootItem(), structure->Root());
    }
    return true;
}
