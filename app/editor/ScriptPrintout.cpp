#include "app/editor/ScriptPrintout.h"

#include "app/editor/WxStc.h"

#include <wx/dc.h>

namespace {

constexpr double kMarginMillimetres = 15.0;

} // namespace

ScriptPrintout::ScriptPrintout(wxStyledTextCtrl* control, const wxString& title)
    : wxPrintout(title), control_(control) {}

wxRect ScriptPrintout::PrepareDC(wxDC& dc) {
    int screenX = 0, screenY = 0, printerX = 0, printerY = 0;
    GetPPIScreen(&screenX, &screenY);
    GetPPIPrinter(&printerX, &printerY);
    if (screenX <= 0 || printerX <= 0) {
        screenX = printerX = 1;
    }
    double scale = static_cast<double>(printerX) / screenX;
    dc.SetUserScale(scale, scale);
    wxSize size = dc.GetSize();
    int width = static_cast<int>(size.x / scale);
    int height = static_cast<int>(size.y / scale);
    int margin = static_cast<int>(kMarginMillimetres / 25.4 * screenX);
    if (2 * margin >= width || 2 * margin >= height) {
        margin = 0;
    }
    return wxRect(margin, margin, width - 2 * margin, height - 2 * margin);
}

void ScriptPrintout::OnPreparePrinting() {
    pageStarts_.clear();
    wxDC* dc = GetDC();
    if (dc == nullptr) {
        return;
    }
    wxRect area = PrepareDC(*dc);
    const int length = control_->GetLength();
    int position = 0;
    do {
        pageStarts_.push_back(position);
        int next = control_->FormatRange(false, position, length, dc, dc, area, area);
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
    wxRect area = PrepareDC(*dc);
    control_->FormatRange(true, pageStarts_[page - 1], control_->GetLength(), dc, dc, area, area);
    return true;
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
