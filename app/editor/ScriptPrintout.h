#pragma once

#include <wx/print.h>

#include <vector>

class wxStyledTextCtrl;

// The pages of a script as its edit control draws them, at the printer's resolution, with a
// margin of 15 mm around the text.
class ScriptPrintout : public wxPrintout {
public:
    ScriptPrintout(wxStyledTextCtrl* control, const wxString& title);

    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) override;

private:
    // Scales the DC to the screen's resolution and answers the text's area in its units.
    wxRect PrepareDC(wxDC& dc);

    wxStyledTextCtrl* control_;
    std::vector<int> pageStarts_;
};
