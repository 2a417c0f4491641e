#pragma once

#include <wx/print.h>

#include <vector>

class wxStyledTextCtrl;

// The pages of a script: a header with the script's title over a rule, the text in the editor's
// font at the size it has on screen (with its line numbers, long lines continued on the next
// line), and "Page n of m" at the foot, inside a margin of 15 mm around the paper. Every size
// follows the DC that the printer or the preview hands over, so the preview shows the pages as
// they print at any zoom.
class ScriptPrintout : public wxPrintout {
public:
    ScriptPrintout(wxStyledTextCtrl* control, const wxString& title);

    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) override;

private:
    // The parts of a page, in the DC's logical units (pixels of the screen).
    struct PageLayout {
        wxRect paper;
        wxRect header;
        wxRect text;
        wxRect footer;
    };
    // Scales the DC so that the text has its screen size on the paper, and lays the page out.
    PageLayout PreparePage(wxDC& dc);
    void DrawHeader(wxDC& dc, const wxRect& area);
    void DrawFooter(wxDC& dc, const wxRect& area, int page);

    wxStyledTextCtrl* control_;
    std::vector<int> pageStarts_; // the position of the text where each page starts
};
