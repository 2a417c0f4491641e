#include "app/frame/MainWindowTitle.h"

#include "app/resources/ResourceIds.h"
#include "app/resources/Strings.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>

wxString MainWindowTitle(const wxString& documentName, bool modified) {
    wxString application = LoadResourceString(Ids::kStringAppName);
    if (documentName.empty()) {
        return application;
    }
    return documentName + (modified ? "*" : "") + " - " + application;
}

void ShowMainWindowTitle(wxFrame* mainFrame, const wxString& documentName, bool modified) {
    if (mainFrame != nullptr) {
        wxString title = MainWindowTitle(documentName, modified);
        if (mainFrame->GetTitle() != title) {
            mainFrame->SetTitle(title);
        }
    }
}

void ShowActiveChildTitle(wxAuiMDIParentFrame* mainFrame) {
    if (mainFrame == nullptr || mainFrame->GetClientWindow() == nullptr) {
        return;
    }
    // The selected tab is the active window; the frame's own record of its active child lags
    // behind while a tab is being closed.
    auto* child = dynamic_cast<wxAuiMDIChildFrame*>(mainFrame->GetClientWindow()->GetCurrentPage());
    ShowMainWindowTitle(mainFrame, child != nullptr ? child->GetTitle() : wxString(), false);
}
