#pragma once

#include <wx/panel.h>
#include <wx/sizer.h>

#include <initializer_list>
#include <utility>

// Lays the controls out as rows of a label and a control (or sizer), the labels right-aligned.
wxFlexGridSizer* LabelledRows(wxWindow* parent, std::initializer_list<std::pair<wxString, wxObject*>> rows);
// Gives the page a sizer with a margin around the content.
void SetPageContent(wxPanel* page, wxSizer* content);
// Makes what the window's top-level window needs now (measured again) its minimum size, and grows
// it to that size where it is smaller; it never shrinks.
void FitTopLevelToContent(wxWindow* window);
