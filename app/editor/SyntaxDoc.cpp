/*
 * Serves as the document of a script window while its text stays in the first view's edit control.
 * The modified state, clearing it and saving on close all go through that view when it is a
 * ScriptTextHolder, and the control's save point stands for "unmodified".
 */
#include "app/editor/SyntaxDoc.h"

#include "app/editor/RunningScripts.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

wxIMPLEMENT_DYNAMIC_CLASS(CLarkwheelSyntaxDoc, wxDocument);

void CLarkwheelSyntaxDoc::SetDocumentTitle(const wxString& title) {
    SetTitle(title);
    OnChangeFilename(true); // the views give the new title to their windows
}

bool CLarkwheelSyntaxDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument()) {
        return false;
    }
    SetFilename(wxEmptyString); // the base names a file after the title; a script's file is its path
    SetDocumentTitle("New Job");
    return true;
}

std::u16string CLarkwheelSyntaxDoc::RunKey() const {
    return RunningScripts::KeyOf(filePath_, jobMode_, jobId_);
}

ScriptTextHolder* CLarkwheelSyntaxDoc::GetTextHolder() const {
    // Null when there is no first view or it holds no text; callers then treat the document as
    // unmodified with nothing to save.
    return dynamic_cast<ScriptTextHolder*>(GetFirstView());
}

bool CLarkwheelSyntaxDoc::IsModified() const {
    ScriptTextHolder* view = GetTextHolder();
    // The base's own flag is not consulted, so edits count only through the control.
    return view != nullptr && view->GetEditCtrl()->GetModify();
}

void CLarkwheelSyntaxDoc::Modify(bool modified) {
    wxDocument::Modify(modified);
    // Only clearing reaches the control: its save point makes GetModify false until the next edit.
    if (!modified) {
        if (ScriptTextHolder* view = GetTextHolder()) {
            view->GetEditCtrl()->SetSavePoint();
        }
    }
}

bool CLarkwheelSyntaxDoc::OnSaveModified() {
    if (!IsModified()) {
        return true;
    }
    std::u16string question =
        u"Would you like to save the changes to the '" + FromWx(GetTitle()) + u"' Larkwheel file?";
    switch (Platform::ShowMessageBox(question, std::u16string(u"Larkwheel - Save Changes?"),
                                     Platform::MB_YESNOCANCEL | Platform::MB_ICONQUESTION)) {
    case Platform::IDCANCEL:
        return false;
    case Platform::IDNO:
        return true;
    // Yes lands here and goes on to save.
    default:
        break;
    }
    ScriptTextHolder* view = GetTextHolder();
    return view == nullptr || view->SaveScript();
}
