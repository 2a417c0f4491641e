#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/DesktopFixture.h"
#include "app/fixtures/WindowManager.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "support/LayoutCheck.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/print.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A script of `lines` lines, each with a statement.
std::u16string Script(int lines) {
    std::u16string text;
    for (int line = 1; line <= lines; ++line) {
        text += u"$value = File.Exists(\"/tmp/report\") // line\r\n";
    }
    text.resize(text.size() - 2); // no empty last line
    return text;
}

wxPreviewFrame* FindPreviewFrame() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window);
            frame != nullptr && !frame->IsBeingDeleted()) {
            return frame;
        }
    }
    return nullptr;
}

template <typename Child>
Child* FindChild(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* found = dynamic_cast<Child*>(child)) {
            return found;
        }
        if (auto* found = FindChild<Child>(child)) {
            return found;
        }
    }
    return nullptr;
}

// The rows of a picture that hold ink (anything darker than light grey) between two columns, as
// runs: where each starts.
std::vector<int> InkRuns(const wxImage& picture, int left, int right, int top, int bottom) {
    std::vector<int> starts;
    bool inInk = false;
    for (int y = top; y < bottom; ++y) {
        bool ink = false;
        for (int x = left; x < right && !ink; ++x) {
            ink = picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 3 * 160;
        }
        if (ink && !inInk) {
            starts.push_back(y);
        }
        inInk = ink;
    }
    return starts;
}

// The script editor's printing, as the user reaches it: the preview window of the File menu's
// "Print Preview" on a desktop with a window manager.
class Printing : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(WaitUntil([&] { return Frame()->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (wxPreviewFrame* preview = FindPreviewFrame()) {
            preview->Close(true);
        }
        DesktopFixture::TearDown();
    }

    // Opens the preview of the active script and waits for its window.
    wxPreviewFrame* OpenPreview() {
        Command(Ids::kPrintPreview);
        wxPreviewFrame* frame = nullptr;
        EXPECT_TRUE(
            WaitUntil([&] { return (frame = FindPreviewFrame()) != nullptr && frame->IsShownOnScreen(); }));
        return frame;
    }

    static wxPrintPreviewBase* PreviewOf(wxPreviewFrame* frame) {
        return frame->GetControlBar() != nullptr ? frame->GetControlBar()->GetPrintPreview() : nullptr;
    }

    // What the preview window shows of the page, as a picture.
    wxImage PictureOf(wxWindow* window) {
        window->Refresh();
        window->Update();
        ProcessEvents();
        wxRect area = window->GetScreenRect();
        wxBitmap picture(area.width, area.height);
        {
            wxMemoryDC memory(picture);
            wxScreenDC screen;
            memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        }
        return picture.ConvertToImage();
    }
};

TEST_F(Printing, ThePreviewHasAsManyPagesAsTheScriptFillsAtItsScreenSize) {
    struct Case {
        int lines;
        int pages = 0;
    } cases[] = {{22}, {200}, {2000}};
    double linesPerPage = 0;
    for (Case& c : cases) {
        ASSERT_NE(NewScript(Script(c.lines)), nullptr);
        wxPreviewFrame* frame = OpenPreview();
        ASSERT_NE(frame, nullptr);
        wxPrintPreviewBase* preview = PreviewOf(frame);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return preview->GetMaxPage() > 0; }));
        c.pages = preview->GetMaxPage();

        // The text keeps the size it has on screen: the page's height in pixels of the screen,
        // less the 15 mm margins and the header and foot, holds this many of the editor's lines.
        wxPrintout* printout = preview->GetPrintout();
        int ppiX = 0, ppiY = 0, widthMM = 0, heightMM = 0;
        printout->GetPPIScreen(&ppiX, &ppiY);
        printout->GetPageSizeMM(&widthMM, &heightMM);
        CLarkwheelSyntaxEditCtrl* ctrl = ActiveEditView()->GetEditCtrl();
        const double pageLines = (heightMM - 30) / 25.4 * ppiY / ctrl->TextHeight(0);
        linesPerPage = pageLines - 4; // header, its rule and the foot
        frame->Close(true);
        ASSERT_TRUE(WaitUntil([&] { return FindPreviewFrame() == nullptr; }));
    }
    EXPECT_EQ(cases[0].pages, 1);
    for (const Case& c : cases) {
        const int expected = static_cast<int>(std::ceil(c.lines / linesPerPage));
        EXPECT_NEAR(c.pages, expected, 1 + expected / 20) << c.lines << " lines";
    }
}

TEST_F(Printing, ThePreviewDrawsTheFirstPageAtAReadableSize) {
    ASSERT_NE(NewScript(Script(22)), nullptr);
    const int lineHeight = ActiveEditView()->GetEditCtrl()->TextHeight(0);
    wxPreviewFrame* frame = OpenPreview();
    ASSERT_NE(frame, nullptr);
    wxPrintPreviewBase* preview = PreviewOf(frame);
    ASSERT_NE(preview, nullptr);
    preview->SetZoom(100);
    wxPreviewCanvas* canvas = FindChild<wxPreviewCanvas>(frame);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return preview->GetMaxPage() == 1; }));
    wxImage picture = PictureOf(canvas);
    picture.SaveFile(folder / "preview.png", wxBITMAP_TYPE_PNG);
    LayoutCheck::SaveScreenshot("print-preview", [&] { ProcessEvents(); });

    // The paper is the widest run of white on the middle row of the canvas.
    const int middle = picture.GetHeight() / 2;
    int paperLeft = -1, paperRight = -1;
    for (int x = 0, runStart = -1; x <= picture.GetWidth(); ++x) {
        bool white = x < picture.GetWidth() && picture.GetRed(x, middle) > 250 &&
                     picture.GetGreen(x, middle) > 250 && picture.GetBlue(x, middle) > 250;
        if (white && runStart < 0) {
            runStart = x;
        } else if (!white && runStart >= 0) {
            if (x - runStart > paperRight - paperLeft) {
                paperLeft = runStart;
                paperRight = x;
            }
            runStart = -1;
        }
    }
    ASSERT_GT(paperRight - paperLeft, 100) << "no paper in " << folder / "preview.png";
    // The header, then the script's 22 lines, each a run of ink rows (every line has its number).
    std::vector<int> runs = InkRuns(picture, paperLeft, paperRight, 0, picture.GetHeight());
    ASSERT_GE(runs.size(), 23u) << folder / "preview.png";

    // A line of text is as tall on the paper as on the screen: its share of the paper's width
    // is the editor's line height over the paper's width in pixels of the screen.
    wxPrintout* printout = preview->GetPrintout();
    int ppiX = 0, ppiY = 0, widthMM = 0, heightMM = 0;
    printout->GetPPIScreen(&ppiX, &ppiY);
    printout->GetPageSizeMM(&widthMM, &heightMM);
    const double expectedShare = lineHeight / (widthMM / 25.4 * ppiX);
    std::vector<int> pitches;
    for (size_t i = 2; i + 1 < runs.size() && i < 20; ++i) {
        pitches.push_back(runs[i + 1] - runs[i]);
    }
    std::sort(pitches.begin(), pitches.end());
    const double share = pitches[pitches.size() / 2] / static_cast<double>(paperRight - paperLeft);
    EXPECT_NEAR(share, expectedShare, expectedShare * 0.25) << folder / "preview.png";
}

TEST_F(Printing, AfterThePreviewTheFramesKeysWorkAtOnce) {
    ASSERT_NE(NewScript(Script(5)), nullptr);
    CLarkwheelSyntaxEditCtrl* ctrl = ActiveEditView()->GetEditCtrl();
    wxPreviewFrame* frame = OpenPreview();
    ASSERT_NE(frame, nullptr);
    wxWindow* close = frame->FindWindow(wxID_PREVIEW_CLOSE);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return close->IsShownOnScreen(); }));
    wxPoint centre = close->ClientToScreen(wxPoint(close->GetSize().x / 2, close->GetSize().y / 2));
    WindowManager::ClickAt(centre.x, centre.y);
    ASSERT_TRUE(WaitUntil([&] { return FindPreviewFrame() == nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == ctrl; }));

    // No click into the window first: Ctrl+N opens a new script at once.
    PressKey('N', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return ScriptDocuments().size() == 2; }));
}

} // namespace
