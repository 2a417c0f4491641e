#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/DesktopFixture.h"
#include "app/fixtures/UiThreadWatchdog.h"
#include "app/fixtures/WindowManager.h"
#include "app/frame/MainFrame.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// A script in the style of the samples: conditions chained with "} ElseIf (...) {" and "} Else {",
// one nested in another, and an empty last line.
constexpr char kChain[] = "// Chained conditions.\r\n"
                          "$a = 5\r\n"
                          "If ($a > 10) {\r\n"
                          "    $b = \"big\"\r\n"
                          "} ElseIf ($a > 3) {\r\n"
                          "    $b = \"middle\"\r\n"
                          "    If ($b == \"middle\") {\r\n"
                          "        $c = 1\r\n"
                          "    } Else {\r\n"
                          "        $c = 2\r\n"
                          "    }\r\n"
                          "} ElseIf ($a > 1) {\r\n"
                          "    $b = \"small\"\r\n"
                          "} Else {\r\n"
                          "    $b = \"tiny\"\r\n"
                          "}\r\n";

// The editor on a desktop with a window manager, driven by real mouse and key events.
class EditorOnDesktop : public DesktopFixture {
protected:
    // Clicks into the editor at the start of the line, scrolled into view first: once the window
    // is made short, the editor shows fewer lines than the script has.
    void ClickLine(CLarkwheelSyntaxEditCtrl* ctrl, int line) {
        const int first = ctrl->GetFirstVisibleLine();
        if (line < first || line >= first + ctrl->LinesOnScreen()) {
            ctrl->ScrollToLine(std::max(0, line - ctrl->LinesOnScreen() + 1));
            ProcessEvents();
        }
        wxPoint point = ctrl->ClientToScreen(ctrl->PointFromPosition(ctrl->PositionFromLine(line)));
        WindowManager::ClickAt(point.x + 4, point.y + ctrl->TextHeight(line) / 2);
        ProcessEvents();
    }

private:
};

TEST_F(EditorOnDesktop, TypingAfterTheWindowMovedKeepsTheUiThreadAnswering) {
    std::string script = folder.Write("chain.larkwheel", kChain);
    ASSERT_TRUE(StartApp({script}));
    UiThreadWatchdog watchdog; // aborts the test when the UI thread stops handling events
    ASSERT_TRUE(WaitUntil([&] { return ActiveEditView() != nullptr && Frame()->IsShownOnScreen(); }));
    CLarkwheelSyntaxEditCtrl* ctrl = ActiveEditView()->GetEditCtrl();

    // Moved as soon as it appears, while the window manager is still placing it, and made narrow
    // enough for the editor's horizontal scroll bar.
    wxPoint start = Frame()->GetScreenPosition();
    Frame()->Move(start + wxPoint(60, 40));
    Frame()->SetSize(CMainFrame::kMinimumWidth, CMainFrame::kMinimumHeight + 100);
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetScreenPosition() != start; }));

    // The window manager may still be moving or sizing the window when the click is made, so the
    // line may not be where its position said: the click is made again, where the line is then,
    // until the caret is on it.
    const int lastLine = ctrl->GetLineCount() - 1;
    auto lastClick = std::chrono::steady_clock::time_point();
    ASSERT_TRUE(WaitUntil([&] {
        if (ctrl->HasFocus() && ctrl->GetCurrentLine() == lastLine) {
            return true;
        }
        if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(1)) {
            ClickLine(ctrl, lastLine);
            lastClick = std::chrono::steady_clock::now();
        }
        return false;
    }));
    Type("File.");
    ASSERT_TRUE(WaitUntil([&] { return ctrl->AutoCompActive(); }));
    EXPECT_EQ(ctrl->GetLine(lastLine), "File.");
}

} // namespace
