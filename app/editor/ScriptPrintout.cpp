/*
 * Prints a script editor's text as paged rows. OnPreparePrinting styles the whole text, computes
 * one PageLayout in screen pixels from the paper size and the control's text measures, splits
 * every line into rows as wide as the layout's text columns, and counts the pages. OnPrintPage
 * then scales the DC to screen pixels and draws the header, that page's slice of the rows and the
 * footer. HasPage and GetPageInfo answer from the page count, so they depend on OnPreparePrinting
 * having run first.
 */
#include "app/editor/ScriptPrintout.h"

#include "app/editor/WxStc.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMarginMillimetres = 15.0;
constexpr double kMillimetresPerInch = 25.4;
// The paper when the printing system names none: A4.
constexpr int kDefaultPaperWidthMM = 210;
constexpr int kDefaultPaperHeightMM = 297;
// Used when the screen reports no resolution.
constexpr int kDefaultPixelsPerInch = 96;

// Rounds to the nearest pixel; for example, 15 mm at 96 ppi is 15 / 25.4 * 96 = 56.69, which gives
// 57.
int Pixels(double millimetres, int pixelsPerInch) {
    return static_cast<int>(std::lround(millimetres / kMillimetresPerInch * pixelsPerInch));
}

// Counts decimal digits, for example 1234 gives 4; any number below 10, including 0, gives 1.
int DigitsOf(int number) {
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

// Colours are printed on white: a colour meant for a dark background would not show.
wxColour OnWhite(const wxColour& colour) {
    // A colour that is not valid, or whose channels add up to more than 600 (for example 210, 210,
    // 210 makes 630), is printed black.
    if (!colour.IsOk() || colour.Red() + colour.Green() + colour.Blue() > 3 * 200) {
        return *wxBLACK;
    }
    return colour;
}

} // namespace

ScriptPrintout::ScriptPrintout(wxStyledTextCtrl* control, const wxString& title, const wxFont& font)
    : wxPrintout(title), control_(control), font_(font) {}

// The character columns that fit the text width, less the line-number columns, and at least 1; for
// example, 680 px at 8 px per character gives 85, less 4, which is 81.
int ScriptPrintout::PageLayout::TextColumns() const {
    return std::max(1, text.width / charWidth - numberColumns);
}

// A4 at 96 ppi makes a paper of 794 x 1123 px; the 57 px margin on each side leaves an area of 680
// x 1009 at (57, 57).
ScriptPrintout::PageLayout ScriptPrintout::LayOut() {
    int ppiX = 0, ppiY = 0;
    GetPPIScreen(&ppiX, &ppiY);
    ppiX = ppiX > 0 ? ppiX : kDefaultPixelsPerInch;
    ppiY = ppiY > 0 ? ppiY : kDefaultPixelsPerInch;
    int widthMM = 0, heightMM = 0;
    GetPageSizeMM(&widthMM, &heightMM);
    if (widthMM <= 0 || heightMM <= 0) {
        widthMM = kDefaultPaperWidthMM;
        heightMM = kDefaultPaperHeightMM;
    }
    const wxRect paper(0, 0, Pixels(widthMM, ppiX), Pixels(heightMM, ppiY));
    wxRect area = paper;
    // Each margin is capped at a quarter of the paper, so at least half the paper's width and
    // height stays for the page.
    area.Deflate(std::min(Pixels(kMarginMillimetres, ppiX), paper.width / 4),
                 std::min(Pixels(kMarginMillimetres, ppiY), paper.height / 4));

    PageLayout layout;
    // The height and width are at least 1, because the row and column counts below divide by them.
    layout.lineHeight = std::max(1, control_->TextHeight(0));
    layout.charWidth = std::max(1, control_->TextWidth(wxSTC_STYLE_DEFAULT, "M"));
    // For example, a script of 250 lines has 3 digits plus one blank, so 4 columns.
    layout.numberColumns = DigitsOf(std::max(1, control_->GetLineCount())) + 1;
    layout.header = wxRect(area.x, area.y, area.width, layout.lineHeight);
    layout.footer = wxRect(area.x, area.GetBottom() + 1 - layout.lineHeight, area.width, layout.lineHeight);
    // A line's height between the header and the text (the rule in its middle) and above the foot.
    layout.text = area;
    layout.text.y = layout.header.GetBottom() + 1 + layout.lineHeight;
    // The text area is at least one line high; with the header at 57, the footer at 1050 and lines
    // of 16 px, it runs from 89 for 945 px.
    layout.text.height = std::max(layout.lineHeight, layout.footer.y - layout.lineHeight - layout.text.y);
    // With those numbers, 945 / 16 gives 59 rows per page.
    layout.rowsPerPage = std::max(1, layout.text.height / layout.lineHeight);
    return layout;
}

// The script's lines as printed rows of at most `columns` characters, tabs expanded to the
// editor's tab stops, each piece with the style the editor gives it.
std::vector<ScriptPrintout::Row> ScriptPrintout::SplitIntoRows(int columns) const {
    // The tab width is at least 1, so the tab loop below always reaches a tab stop.
    const int tabWidth = std::max(1, control_->GetTabWidth());
    std::vector<Row> rows;
    for (int line = 0; line < control_->GetLineCount(); ++line) {
        // Each script line opens a row that carries its line number, counted from 1.
        rows.push_back(Row{line + 1, {}});
        int column = 0; // in the whole line, tabs expanded
        auto add = [&](const wxString& character, int style) {
            // `column` counts across the whole line, so each multiple of `columns` starts a
            // continuation row; with 80 columns, column 80 starts the second row at row column 0.
            if (column > 0 && column % columns == 0) {
                rows.push_back(Row{0, {}});
            }
            std::vector<Segment>& segments = rows.back().segments;
            const int rowColumn = column % columns;
            // A character joins the last segment when it has the same style and directly follows
            // it, so a row is drawn in as few pieces as possible.
            if (!segments.empty() && segments.back().style == style &&
                segments.back().column + static_cast<int>(segments.back().text.length()) == rowColumn) {
                segments.back().text += character;
            } else {
                segments.push_back(Segment{character, rowColumn, style});
            }
            ++column;
        };
        // Pairs of a byte of the UTF-8 text and its style; a character has the style of its first byte.
        const wxMemoryBuffer styled =
            control_->GetStyledText(control_->PositionFromLine(line), control_->GetLineEndPosition(line));
        const auto* data = static_cast<const unsigned char*>(styled.GetData());
        const size_t count = styled.GetDataLen() / 2;
        for (size_t i = 0; i < count;) {
            const int style = data[2 * i + 1];
            std::string bytes(1, static_cast<char>(data[2 * i]));
            // UTF-8 continuation bytes (10xxxxxx) are joined to their lead byte, so a multi-byte
            // character takes one column.
            for (++i; i < count && (data[2 * i] & 0xC0) == 0x80; ++i) {
                bytes += static_cast<char>(data[2 * i]);
            }
            if (bytes == "\t") {
                // A tab always adds at least one space and stops at the next stop of the whole
                // line; at column 5 with width 4, it adds 3 spaces to reach column 8, and at
                // column 8 it adds 4.
                do {
                    add(" ", style);
                } while (column % tabWidth != 0);
            } else {
                add(wxString::FromUTF8(bytes), style);
            }
        }
    }
    return rows;
}

void ScriptPrintout::OnPreparePrinting() {
    // The editor styles what it shows; the whole text is printed.
    control_->Colourise(0, -1);
    layout_ = LayOut();
    rows_ = SplitIntoRows(layout_.TextColumns());
    // The page count rounds up and is at least 1; for example, 120 rows at 59 per page make 3
    // pages, and an empty script makes 1.
    pageCount_ =
        std::max(1, static_cast<int>((rows_.size() + layout_.rowsPerPage - 1) / layout_.rowsPerPage));
}

bool ScriptPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (dc == nullptr || !HasPage(page)) {
        return false;
    }
    // One logical unit is one pixel of the screen, whatever the DC's own resolution: the preview
    // draws into a bitmap of the zoom's size, the printer at its resolution.
    MapScreenSizeToPage();
    dc->SetBackgroundMode(wxTRANSPARENT);
    DrawHeader(*dc);
    // Page 2 with 59 rows per page draws rows 59 to 117.
    const size_t first = static_cast<size_t>(page - 1) * layout_.rowsPerPage;
    const size_t end = std::min(rows_.size(), first + layout_.rowsPerPage);
    for (size_t row = first; row < end; ++row) {
        DrawRow(*dc, rows_[row], layout_.text.y + static_cast<int>(row - first) * layout_.lineHeight);
    }
    DrawFooter(*dc, page);
    return true;
}

// The style's bold and italic are applied to the editor's own font, not to the control's style
// font.
wxFont ScriptPrintout::FontOf(int style) const {
    wxFont font = font_;
    if (control_->StyleGetBold(style)) {
        font.MakeBold();
    }
    if (control_->StyleGetItalic(style)) {
        font.MakeItalic();
    }
    return font;
}

void ScriptPrintout::DrawHeader(wxDC& dc) const {
    dc.SetFont(FontOf(wxSTC_STYLE_DEFAULT));
    dc.SetTextForeground(*wxBLACK);
    // The clipping keeps a long title inside the header's line.
    dc.SetClippingRegion(layout_.header);
    dc.DrawText(GetTitle(), layout_.header.GetTopLeft());
    dc.DestroyClippingRegion();
    // The rule is drawn halfway down the blank line between the header and the text.
    const int rule = layout_.header.GetBottom() + 1 + layout_.lineHeight / 2;
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(layout_.header.GetLeft(), rule, layout_.header.GetRight(), rule);
}

void ScriptPrintout::DrawRow(wxDC& dc, const Row& row, int y) const {
    const int charWidth = layout_.charWidth;
    if (row.lineNumber > 0) {
        const wxString number = wxString::Format("%d", row.lineNumber);
        dc.SetFont(FontOf(wxSTC_STYLE_DEFAULT));
        dc.SetTextForeground(*wxBLACK);
        const int columns = static_cast<int>(number.length());
        // The number is right-aligned in the first numberColumns - 1 columns; with 4 columns and 8
        // px characters, "7" starts 16 px in and "250" starts at 0.
        dc.DrawText(number, layout_.text.x + (layout_.numberColumns - 1 - columns) * charWidth, y);
    }
    for (const Segment& segment : row.segments) {
        dc.SetFont(FontOf(segment.style));
        dc.SetTextForeground(OnWhite(control_->StyleGetForeground(segment.style)));
        // A segment's x position comes from its column times the single `M` width, not from
        // measuring the text drawn before it.
        dc.DrawText(segment.text, layout_.text.x + (layout_.numberColumns + segment.column) * charWidth, y);
    }
}

void ScriptPrintout::DrawFooter(wxDC& dc, int page) const {
    dc.SetFont(FontOf(wxSTC_STYLE_DEFAULT));
    dc.SetTextForeground(*wxBLACK);
    const wxString text = wxString::Format("Page %d of %d", page, pageCount_);
    // The footer's width is estimated from the character count rather than measured on the DC, and
    // the text is centred in the footer.
    const int width = static_cast<int>(text.length()) * layout_.charWidth;
    dc.DrawText(text, layout_.footer.x + (layout_.footer.width - width) / 2, layout_.footer.y);
}

bool ScriptPrintout::HasPage(int page) {
    return page >= 1 && page <= pageCount_;
}

// The selection offered by default covers every page.
void ScriptPrintout::GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) {
    *minPage = 1;
    *maxPage = pageCount_;
    *selectionFrom = 1;
    *selectionTo = pageCount_;
}
