#include "app/frame/MainWindowTitle.h"

#include "app/resources/ResourceIds.h"
#include "app/resources/Strings.h"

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
