#pragma once

#include "app/structure/ScriptStructure.h"

#include <wx/docview.h>
#include <wx/scrolwin.h>

#include <vector>

class CLarkwheelSyntaxEditCtrl;
class wxAuiMDIParentFrame;
class wxAuiNotebook;
class wxTreeListCtrl;

// The statements of a script as a vertical list of boxes, indented by block.
class CLarkwheelDiagram : public wxScrolledWindow {
public:
    CLarkwheelDiagram(wxWindow* parent, wxWindowID id);

    void ShowBoxes(std::vector<DiagramBox> boxes);
    const std::vector<DiagramBox>& GetBoxes() const { return boxes_; }

private:
    void OnPaint(wxPaintEvent& event);

    std::vector<DiagramBox> boxes_;
};

// The views that show the statement structure of a script instead of its text. The program
// registers them with the script documents, but no command opens them.

// Tabs: "Larkwheel Visual Layout" (the diagram), "Larkwheel Source" (the script) and
// "Larkwheel Source 2" (an empty editor).
class CJobTabView : public wxView {
public:
    static constexpr int kTabsId = 1;
    static constexpr int kSourceTwoId = 6;

    // The view's window is a tab of `mainFrame`.
    explicit CJobTabView(wxAuiMDIParentFrame* mainFrame) : mainFrame_(mainFrame) {}
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}

    wxAuiNotebook* GetTabs() const { return tabs_; }
    CLarkwheelDiagram* GetDiagram() const { return diagram_; }
    CLarkwheelSyntaxEditCtrl* GetSource() const { return source_; }

private:
    wxAuiMDIParentFrame* mainFrame_;
    wxAuiNotebook* tabs_ = nullptr;
    CLarkwheelDiagram* diagram_ = nullptr;
    CLarkwheelSyntaxEditCtrl* source_ = nullptr;

    wxDECLARE_CLASS(CJobTabView);
};

// The statements as a tree of rows in one column, "Job Lines".
class CLarkwheelHierarchyView : public wxView {
public:
    // The view's window is a tab of `mainFrame`.
    explicit CLarkwheelHierarchyView(wxAuiMDIParentFrame* mainFrame) : mainFrame_(mainFrame) {}

    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}

    wxTreeListCtrl* GetTree() const { return tree_; }

private:
    wxAuiMDIParentFrame* mainFrame_;
    wxTreeListCtrl* tree_ = nullptr;

    wxDECLARE_CLASS(CLarkwheelHierarchyView);
};
