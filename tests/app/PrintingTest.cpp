#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/DesktopFixture.h"
#include "app/fixtures/WindowManager.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "support/LayoutCheck.h"
#include "support/MappedWindow.h"
#include "support/ShellCommand.h"
#include "support/TimeFactor.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/print.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// A word of a PDF page and its box, in fractions of the page's width and height.
struct PrintedWord {
    std::string text;
    double left, top, right, bottom;
    double Middle() const { return (top + bottom) / 2; }
};

// Whether the file holds a whole PDF: the end-of-file marker comes last.
bool IsWholePdf(const std::string& path) {
    const std::string bytes = TempFolder::Read(path);
    const size_t end = bytes.rfind("%%EOF");
    return end != std::string::npos && bytes.find_first_not_of("\r\n", end + 5) == std::string::npos;
}

// The words of each page of a PDF file with their places (poppler's pdftotext).
std::vector<std::vector<PrintedWord>> WordsOfPdf(const std::string& path) {
    ShellCommand extracted = ShellCommand::Run("pdftotext -bbox '" + path + "' -");
    EXPECT_EQ(extracted.exitCode, 0) << extracted.output;
    std::vector<std::vector<PrintedWord>> pages;
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    double width = 1, height = 1;
    std::istringstream lines(extracted.output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, page)) {
            width = std::stod(match[1]);
            height = std::stod(match[2]);
            pages.emplace_back();
        } else if (std::regex_search(line, match, word) && !pages.empty()) {
            pages.back().push_back({match[5], std::stod(match[1]) / width, std::stod(match[2]) / height,
                                    std::stod(match[3]) / width, std::stod(match[4]) / height});
        }
    }
    return pages;
}

bool IsNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A run of rows of a picture that hold ink, with the columns its ink spans, in fractions of the paper.
struct InkRun {
    double top, bottom, left, right;
    double Middle() const { return (top + bottom) / 2; }
};

// The paper of a preview picture: the white area around its middle.
struct Paper {
    int left = -1, top = -1, right = -1, bottom = -1;
};

bool IsWhite(const wxImage& picture, int x, int y) {
    return picture.GetRed(x, y) > 250 && picture.GetGreen(x, y) > 250 && picture.GetBlue(x, y) > 250;
}

bool IsInk(const wxImage& picture, int x, int y) {
    return picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 3 * 160;
}

// The first and the last white pixel of the middle row and, down the right margin (where nothing
// is printed), of that column: the canvas around the paper is grey, its edge and shadow dark.
Paper PaperOf(const wxImage& picture) {
    Paper paper;
    const int middle = picture.GetHeight() / 2;
    for (int x = 0; x < picture.GetWidth() && paper.left < 0; ++x) {
        paper.left = IsWhite(picture, x, middle) ? x : -1;
    }
    for (int x = picture.GetWidth() - 1; x >= 0 && paper.right < 0; --x) {
        paper.right = IsWhite(picture, x, middle) ? x + 1 : -1;
    }
    const int column = paper.right - 3;
    if (paper.left < 0 || column <= paper.left) {
        return paper;
    }
    for (int y = 0; y < picture.GetHeight() && paper.top < 0; ++y) {
        paper.top = IsWhite(picture, column, y) ? y : -1;
    }
    for (int y = picture.GetHeight() - 1; y >= 0 && paper.bottom < 0; --y) {
        paper.bottom = IsWhite(picture, column, y) ? y + 1 : -1;
    }
    return paper;
}

// The runs of ink rows of the paper between two fractions of its width.
std::vector<InkRun> InkRunsOf(const wxImage& picture, const Paper& paper, double from, double to) {
    const double width = paper.right - paper.left, height = paper.bottom - paper.top;
    const int left = paper.left + static_cast<int>(from * width);
    const int right = paper.left + static_cast<int>(to * width);
    std::vector<InkRun> runs;
    bool inInk = false;
    for (int y = paper.top; y < paper.bottom; ++y) {
        int first = -1, last = -1;
        for (int x = left; x < right; ++x) {
            if (IsInk(picture, x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first >= 0) {
            const double top = (y - paper.top) / height, bottom = (y + 1 - paper.top) / height;
            const double l = (first - paper.left) / width, r = (last + 1 - paper.left) / width;
            if (!inInk) {
                runs.push_back({top, bottom, l, r});
            } else {
                runs.back().bottom = bottom;
                runs.back().left = std::min(runs.back().left, l);
                runs.back().right = std::max(runs.back().right, r);
            }
        }
        inInk = first >= 0;
    }
    return runs;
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

    const Paper paper = PaperOf(picture);
    const int paperLeft = paper.left, paperRight = paper.right;
    ASSERT_GT(paperRight - paperLeft, 100) << "no paper in " << folder / "preview.png";
    // The header, then the script's 22 lines, each a run of ink rows in the column of the line
    // numbers (the text's brackets and slashes reach from one line to the next).
    std::vector<int> runs =
        InkRuns(picture, paperLeft, paperLeft + (paperRight - paperLeft) / 11, 0, picture.GetHeight());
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
    // The window manager places the preview before it maps it: mapped, it is where it shows.
    ASSERT_TRUE(WaitUntil([&] { return close->IsShownOnScreen() && IsMappedByTheServer(*close); }));
    wxPoint centre = close->ClientToScreen(wxPoint(close->GetSize().x / 2, close->GetSize().y / 2));
    WindowManager::ClickAt(centre.x, centre.y);
    ASSERT_TRUE(WaitUntil([&] { return FindPreviewFrame() == nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == ctrl; }));

    // No click into the window first: Ctrl+N opens a new script at once.
    PressKey('N', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return ScriptDocuments().size() == 2; }));
}

// The user previews an 80-line script, then prints it to a PDF file through the print dialog
// (Ctrl+P, the printer "Print to File", Print). The file has the preview's pages, and on each the
// header, the line numbers and "Page n of m" stand where the preview shows them.
TEST_F(Printing, ThePrintedFileHasThePreviewsPagesWithEveryPartInItsPlace) {
    constexpr int kLines = 80;
    CLarkwheelSyntaxEditView* view = NewScript(Script(kLines));
    ASSERT_NE(view, nullptr);
    const wxString title = view->GetDocument()->GetTitle();

    // The preview, each page whole on the screen as large as it goes.
    wxPreviewFrame* frame = OpenPreview();
    ASSERT_NE(frame, nullptr);
    frame->Maximize();
    ASSERT_TRUE(WaitUntil([&] { return frame->GetSize().y > wxGetDisplaySize().y * 3 / 4; }));
    wxPrintPreviewBase* preview = PreviewOf(frame);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return preview->GetMaxPage() > 0; }));
    wxPreviewCanvas* canvas = FindChild<wxPreviewCanvas>(frame);
    ASSERT_NE(canvas, nullptr);
    int ppiX = 0, ppiY = 0, widthMM = 0, heightMM = 0;
    preview->GetPrintout()->GetPPIScreen(&ppiX, &ppiY);
    preview->GetPrintout()->GetPageSizeMM(&widthMM, &heightMM);
    const double paperPixels = heightMM / 25.4 * ppiY;
    preview->SetZoom(std::min(100, static_cast<int>(100 * (canvas->GetClientSize().y - 60) / paperPixels)));
    const int pageCount = preview->GetMaxPage();
    // Every page has its parts in the same places: the first one shows them.
    const wxImage previewPage = PictureOf(canvas);
    previewPage.SaveFile(folder / "preview.png", wxBITMAP_TYPE_PNG);
    frame->Close(true);
    ASSERT_TRUE(WaitUntil([&] { return FindPreviewFrame() == nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == view->GetEditCtrl(); }));

    // Ctrl+P; in the dialog the printer "Print to File" (the first row) and Print (Alt+P). The file
    // printer writes output.pdf into the working folder.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const std::string printed = folder / "output.pdf";
    bool chosen = false;
    const auto giveUp = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(60));
    wxTimer dialogHand;
    dialogHand.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ShellCommand found = ShellCommand::Run("xdotool search --onlyvisible --name '^Print$'");
        if (found.exitCode != 0 || found.output.empty()) {
            return;
        }
        const std::string window = found.output.substr(0, found.output.find('\n'));
        const std::string activate = "timeout " +
                                     std::to_string(WithTimeFactor(std::chrono::seconds(20)).count()) +
                                     " xdotool windowactivate --sync " + window;
        // The dialog's own loop holds the test until the dialog closes: one that never prints is
        // closed with Escape after a while, so that the test fails rather than hangs.
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "the print dialog did not print; closed with Escape";
            ShellCommand::Run(activate + " key --clearmodifiers Escape");
        } else if (!chosen) {
            chosen = ShellCommand::Run(activate + " key --clearmodifiers Down").exitCode == 0;
        } else {
            ShellCommand::Run(activate + " key --clearmodifiers alt+p");
        }
    });
    dialogHand.Start(500);
    PressKey('P', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(printed); }));
    dialogHand.Stop();
    std::filesystem::current_path(workingFolder);

    // GTK's print-to-file writes the spooled job into the file in pieces from the event loop:
    // the file is read once its end is there.
    ASSERT_TRUE(WaitUntil([&] { return IsWholePdf(printed); }))
        << TempFolder::Read(printed).size() << " bytes";
    const std::vector<std::vector<PrintedWord>> pages = WordsOfPdf(printed);
    ASSERT_EQ(static_cast<int>(pages.size()), pageCount) << "pages printed and previewed";
    EXPECT_GT(pageCount, 1);

    const double lineShare = ActiveEditView()->GetEditCtrl()->TextHeight(0) / paperPixels;
    const double closeX = 0.01; // of the paper's width: about 2 mm
    int expectedNumber = 1;
    for (int page = 1; page <= pageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::vector<PrintedWord>& words = pages[page - 1];
        const Paper paper = PaperOf(previewPage);
        ASSERT_GT(paper.right - paper.left, 100);
        ASSERT_GT(paper.bottom - paper.top, 100);

        // The line numbers: numbers in the left tenth of the paper, one after the other.
        std::vector<PrintedWord> numbers;
        double numbersRight = 0;
        for (const PrintedWord& word : words) {
            if (IsNumber(word.text) && word.right < 0.15) {
                numbers.push_back(word);
                numbersRight = std::max(numbersRight, word.right);
            }
        }
        ASSERT_FALSE(numbers.empty());
        for (const PrintedWord& number : numbers) {
            EXPECT_EQ(number.text, std::to_string(expectedNumber++));
        }

        // In the preview's numbers column: the header, its rule, then one run per line number.
        std::vector<InkRun> left = InkRunsOf(previewPage, paper, 0, numbersRight + closeX / 3);
        ASSERT_GE(left.size(), numbers.size() + 2) << folder / "preview.png";
        auto header =
            std::find_if(words.begin(), words.end(), [&](const PrintedWord& w) { return w.text == title; });
        ASSERT_NE(header, words.end()) << "the header";
        EXPECT_NEAR(header->Middle(), left[0].Middle(), lineShare / 2);
        EXPECT_NEAR(header->left, left[0].left, closeX);
        for (size_t row = 0; row < numbers.size(); ++row) {
            EXPECT_NEAR(numbers[row].Middle(), left[row + 2].Middle(), lineShare / 3) << numbers[row].text;
            EXPECT_NEAR(numbers[row].right, left[row + 2].right, closeX / 2) << numbers[row].text;
        }

        // "Page n of m", the lowest ink of the preview's page, centred.
        auto foot =
            std::find_if(words.begin(), words.end(), [](const PrintedWord& w) { return w.text == "Page"; });
        ASSERT_NE(foot, words.end()) << "the foot";
        ASSERT_LE(foot + 4, words.end());
        EXPECT_EQ(foot[1].text, std::to_string(page));
        EXPECT_EQ(foot[2].text, "of");
        EXPECT_EQ(foot[3].text, std::to_string(pageCount));
        std::vector<InkRun> all = InkRunsOf(previewPage, paper, 0, 1);
        ASSERT_FALSE(all.empty());
        EXPECT_NEAR(foot->Middle(), all.back().Middle(), lineShare / 2);
        EXPECT_NEAR(foot->left, all.back().left, closeX);
        EXPECT_NEAR(foot[3].right, all.back().right, closeX);
    }
    EXPECT_EQ(expectedNumber, kLines + 1) << "every line printed once";
}

} // namespace
