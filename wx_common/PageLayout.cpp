/*
 * Builds sizer layouts for pages and fits top-level windows: LabelledRows makes a two-column label
 * grid, SetPageContent wraps content in a 12-pixel margin, and FitTopLevelToContent remeasures
 * every window below the top-level one before fitting it.
 */
#include "wx_common/PageLayout.h"

#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>

wxFlexGridSizer* LabelledRows(wxWindow* parent, std::initializer_list<std::pair<wxString, wxObject*>> rows) {
    // Two columns with 8-pixel gaps; only the control column grows, so labels keep their width.
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->AddGrowableCol(1);
    for (const auto& [label, content] : rows) {
        grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        // Sizers and windows take different Add overloads; any entry that is not a sizer is
        // treated as a window.
        if (auto* sizer = dynamic_cast<wxSizer*>(content)) {
            grid->Add(sizer, 1, wxEXPAND);
        } else {
            grid->Add(static_cast<wxWindow*>(content), 1, wxEXPAND);
        }
    }
    return grid;
}

namespace {

// GTK measures some controls (a combo's button, an entry's padding) fully only once they are on
// the screen: what was measured before is forgotten.
void ForgetBestSizes(wxWindow* window) {
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren()) {
        ForgetBestSizes(child);
    }
}

} // namespace

void FitTopLevelToContent(wxWindow* window) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (top == nullptr || top->GetSizer() == nullptr) {
        return;
    }
    // Cached best sizes are dropped first so the fitting size uses the current measurements.
    ForgetBestSizes(top);
    wxSize needed = top->GetSizer()->ComputeFittingWindowSize(top);
    top->SetMinSize(needed);
    wxSize size = top->GetSize();
    // Only a too-small dimension grows: 400x300 against a needed 450x280 becomes 450x300.
    if (size.x < needed.x || size.y < needed.y) {
        top->SetSize(std::max(size.x, needed.x), std::max(size.y, needed.y));
    }
    top->Layout();
}

void SetPageContent(wxPanel* page, wxSizer* content) {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(content, 1, wxEXPAND | wxALL, 12);
    page->SetSizer(outer);
}
