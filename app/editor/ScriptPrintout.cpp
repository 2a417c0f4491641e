#include "app/editor/ScriptPrintout.h"

#include "app/editor/WxStc.h"

#include <wx/dc.h>

#include <algorithm>

namespace {

constexpr double kMarginMillimetres = 15.0;

} // namespace

ScriptPrintout::ScriptPrintout(wxStyledTextCtrl* control, const wxString& title)
    : wxPrintout(title), control_(control) {}

ScriptPrintout::PageLayout ScriptPrintout::PreparePage(wxDC& dc) {
    // One logical unit is one pixel of the screen, whatever the DC's own resolution: the preview
    // draws into a bitmap of the zoom's size, the printer at its resolution.
    MapScreenSizeToPage();
    PageLayout layout;
    layout.paper = GetLogicalPaperRect();
    int paperWidthMM = 0, paperHeightMM = 0;
    GetPageSizeMM(&paperWidthMM, &paperHeightMM);
    const double unitsPerMM =
        paperWidthMM > 0 ? layout.paper.width / static_cast<double>(paperWidthMM) : 96 / 25.4;
    const int margin = static_cast<int>(kMarginMillimetres * unitsPerMM);
    wxRect area = layout.paper;
    area.Deflate(std::min(margin, area.width / 4), std::min(margin, area.height / 4));
    area.Intersect(GetLogicalPageRect()); // never outside what the printer can print

    dc.SetFont(control_->StyleGetFont(wxSTC_STYLE_DEFAULT));
    const int lineHeight = dc.GetCharHeight();
    layout.header = wxRect(area.x, area.y, area.width, lineHeight);
    layout.footer = wxRect(area.x, area.GetBottom() - lineHeight, area.width, lineHeight);
    layout.text = area;
    layout.text.y = layout.header.GetBottom() + lineHeight;
    layout.text.height = layout.footer.y - lineHeight - layout.text.y;
    return layout;
}

void ScriptPrintout::OnPreparePrinting() {
    pageStarts_.clear();
    wxDC* dc = GetDC();
    if (dc == nullptr) {
        return;
    }
    PageLayout layout = PreparePage(*dc);
    control_->SetPrintColourMode(wxSTC_PRINT_COLOURONWHITE);
    const int length = control_->GetLength();
    int position = 0;
    do {
        pageStarts_.push_back(position);
        int next = control_->FormatRange(false, position, length, dc, dc, layout.text, layout.paper);
        if (next <= position) {
            break;
        }
        position = next;
    } while (position < length);
}

bool ScriptPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (dc == nullptr || !HasPage(page)) {
        return false;
    }
    PageLayout layout = PreparePage(*dc);
    DrawHeader(*dc, layout.header);
    // Up to where the next page starts, so that no line shows on two pages.
    const int end = page < static_cast<int>(pageStarts_.size()) ? pageStarts_[page] : control_->GetLength();
    control_->FormatRange(true, pageStarts_[page - 1], end, dc, dc, layout.text, layout.paper);
    DrawFooter(*dc, layout.footer, page);
    return true;
}

void ScriptPrintout::DrawHeader(wxDC& dc, const wxRect& area) {
    dc.SetFont(control_->StyleGetFont(wxSTC_STYLE_DEFAULT));
    dc.SetTextForeground(*wxBLACK);
    dc.SetClippingRegion(area);
    dc.DrawText(GetTitle(), area.GetTopLeft());
    dc.DestroyClippingRegion();
    const int rule = area.GetBottom() + area.height / 2;
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(area.GetLeft(), rule, area.GetRight(), rule);
}

void ScriptPrintout::DrawFooter(wxDC& dc, const wxRect& area, int page) {
    dc.SetFont(control_->StyleGetFont(wxSTC_STYLE_DEFAULT));
    dc.SetTextForeground(*wxBLACK);
    const wxString text = wxString::Format("Page %d of %d", page, static_cast<int>(pageStarts_.size()));
    const wxSize size = dc.GetTextExtent(text);
    dc.DrawText(text, area.x + (area.width - size.x) / 2, area.y);
}

bool ScriptPrintout::HasPage(int page) {
    return page >= 1 && page <= static_cast<int>(pageStarts_.size());
}

void ScriptPrintout::GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) {
    *minPage = 1;
    *maxPage = static_cast<int>(pageStarts_.size());
    *selectionFrom = 1;
    *selectionTo = *maxPage;
}
