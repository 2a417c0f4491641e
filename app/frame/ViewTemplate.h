#pragma once

#include <wx/docview.h>

#include <functional>
#include <utility>

// A document template, registered with the manager (which owns it), whose views are made by a
// function: a view gets what it works with in its constructor instead of fetching it. The
// documents are of `documentClass`, or plain wxDocuments without one.
class ViewTemplate : public wxDocTemplate {
public:
    using MakeView = std::function<wxView*()>;

    ViewTemplate(wxDocManager& manager, const wxString& name, wxClassInfo* documentClass, MakeView makeView)
        : wxDocTemplate(&manager, name, "", "", "", "Larkwheel.Document", name, documentClass, nullptr,
                        wxTEMPLATE_INVISIBLE),
          makeView_(std::move(makeView)) {}

protected:
    wxDocument* DoCreateDocument() override {
        return GetDocClassInfo() != nullptr ? wxDocTemplate::DoCreateDocument() : new wxDocument;
    }
    wxView* DoCreateView() override { return makeView_(); }

private:
    MakeView makeView_;
};
