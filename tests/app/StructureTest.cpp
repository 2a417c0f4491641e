/*
 * Checks how a script's statement structure is laid out as a diagram and shown by the
 * application's structure views. The first test builds a ScriptStructure straight from text and
 * compares LayoutDiagram's box positions and labels, with no application running. The second
 * starts the application through the fixture, opens the same text once with the hierarchy template
 * and once with the tab template, and reads the resulting tree rows and tab pages. Opening text
 * that does not parse must end in a message box rather than a view.
 */
#include "app/application/SchedulerUIApp.h"
#include "app/common/ScriptLibrary.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/fixtures/AppFixture.h"
#include "app/structure/ScriptStructure.h"
#include "app/structure/StructureViews.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"

#include <wx/aui/auibook.h>
#include <wx/dataview.h>
#include <wx/treelist.h>

#include <gtest/gtest.h>

namespace {

// Three top-level statements, with a While nested inside the If, so the nesting reaches three
// levels; the last line has no line break.
const std::u16string kScript =
    u"$a = 1\r\nIf ($a == 1) {\r\n  $b = 2\r\n  While ($b < 3) {\r\n    $b = $b + 1\r\n"
    u"  }\r\n}\r\n$c = 3";

TEST(StructureLayout, BlocksIndentAndSiblingsGoBelowTheirPredecessorsStatements) {
    InstallScriptLibrary();
    ScriptStructure structure(kScript);
    std::vector<DiagramBox> boxes = LayoutDiagram(structure.Root());
    std::vector<std::pair<int, int>> places;
    for (const DiagramBox& box : boxes) {
        places.emplace_back(box.left, box.top);
    }
    // The script's block, then its statements: $a, If (with $b and While, which holds $b again), $c.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{
                          {10, 10}, {90, 50}, {90, 90}, {170, 130}, {170, 170}, {250, 210}, {90, 250}}));
    ASSERT_EQ(boxes.size(), 7u);
    EXPECT_NE(boxes[1].label.find(u"$a"), std::u16string::npos);
    EXPECT_NE(boxes[2].label.find(u"If"), std::u16string::npos);
    EXPECT_NE(boxes[6].label.find(u"$c"), std::u16string::npos);

    EXPECT_THROW(ScriptStructure(u"$a = 1 # 2"), Larkwheel::Helper::Exception);
}

class StructureViews : public AppFixture {};

TEST_F(StructureViews, TheRegisteredViewsShowTheStatementsOfTheirScript) {
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(App().OpenScriptText(kScript, App().GetHierarchyViewTemplate()));
    ProcessEvents();
    auto* hierarchy = dynamic_cast<CLarkwheelHierarchyView*>(App().GetDocManager()->GetCurrentView());
    ASSERT_NE(hierarchy, nullptr);
    wxTreeListCtrl* tree = hierarchy->GetTree();
    EXPECT_EQ(tree->GetDataView()->GetColumn(0)->GetTitle(), "Job Lines");
    // The tree's hidden root holds a single item for the script, and only that item's direct
    // children are counted, so lines nested inside If do not become rows.
    wxTreeListItem root = tree->GetFirstChild(tree->GetRootItem());
    ASSERT_TRUE(root.IsOk());
    std::vector<std::string> rows;
    for (wxTreeListItem row = tree->GetFirstChild(root); row.IsOk(); row = tree->GetNextSibling(row)) {
        rows.push_back(tree->GetItemText(row).ToStdString());
    }
    ASSERT_EQ(rows.size(), 3u); // $a, If, $c
    EXPECT_NE(rows[1].find("If"), std::string::npos);

    ASSERT_TRUE(App().OpenScriptText(kScript, App().GetTabViewTemplate()));
    ProcessEvents();
    auto* tabs = dynamic_cast<CJobTabView*>(App().GetDocManager()->GetCurrentView());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetDocument()->GetTitle(), "Job");
    ASSERT_EQ(tabs->GetTabs()->GetPageCount(), 3u);
    EXPECT_EQ(tabs->GetTabs()->GetPageText(0), "Larkwheel Visual Layout");
    EXPECT_EQ(tabs->GetTabs()->GetPageText(2), "Larkwheel Source 2");
    // The same seven boxes the layout test found for this text.
    EXPECT_EQ(tabs->GetDiagram()->GetBoxes().size(), 7u);
    EXPECT_EQ(tabs->GetSource()->GetScriptText(), kScript);

    // The result is not asserted; the failure reaches the user as the last recorded message box.
    App().OpenScriptText(u"$a = 1 # 2", App().GetHierarchyViewTemplate());
    ProcessEvents();
    EXPECT_EQ(boxes.back().text, u"Syntax error, unknown token '#'.");
}

} // namespace
