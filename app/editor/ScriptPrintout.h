#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/print.h>

#include <vector>

class wxStyledTextCtrl;

// The pages of a script: a header with the script's title over a rule, the text in the editor's
// font and colours at the size it has on screen (with its line numbers, long lines continued on
// the next row), and "Page n of m" at the foot, inside a margin of 15 mm around the paper.
//
// The pages are laid out once, in pixels of the screen, from the paper's size and the editor's
// own measures; nothing of the layout is measured on the DC. The preview and the printer draw that
// one layout, each on a DC scaled to it, so the printout has the preview's pages with every part
// where the preview shows it, whatever the device's resolution.
class ScriptPrintout : public wxPrintout {
public:
    // `font` is the editor's font: the control gives its styles' fonts back by face name only, which
    // names no installed font where the face is a substitute's alias ("Courier New").
    ScriptPrintout(wxStyledTextCtrl* control, const wxString& title, const wxFont& font);

    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) override;

private:
    // A piece of a row in one style, starting at a column of the text.
    struct Segment {
        wxString text;
        int column;
        int style;
    };
    // One printed row: a line of the script, or the continuation of a long one (line number 0).
    struct Row {
        int lineNumber;
        std::vector<Segment> segments;
    };
    // The parts of a page, in pixels of the screen.
    struct PageLayout {
        wxRect header;
        wxRect text;
        wxRect footer;
        int lineHeight = 1;
        int charWidth = 1;
        int numberColumns = 1; // the line numbers' column, right-aligned, and a blank after it
        int rowsPerPage = 1;
        int TextColumns() const;
    };

    PageLayout LayOut();
    std::vector<Row> SplitIntoRows(int columns) const;
    void DrawHeader(wxDC& dc) const;
    void DrawRow(wxDC& dc, const Row& row, int y) const;
    void DrawFooter(wxDC& dc, int page) const;
    wxFont FontOf(int style) const;

    wxStyledTextCtrl* control_;
    wxFont font_;
    PageLayout layout_;
    std::vector<Row> rows_;
    int pageCount_ = 0;
};
