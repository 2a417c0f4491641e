#pragma once

#include "app/editor/SyntaxDoc.h"

#include <wx/docview.h>

#include <memory>
#include <optional>
#include <string>

class CLarkwheelSyntaxEditCtrl;
class CJobFrame;
class ScriptRunner;
struct ScriptWindowContext;
class wxStyledTextEvent;
class wxUpdateUIEvent;
namespace Scheduler::Db {
class Job;
}

// The view of a script window: loads the script of its document from a ".larkwheel" file or a
// job, saves it back, and carries the editor's commands: Save, Save As, Check Job Syntax, Run Job,
// Make an EXE, printing, the edit commands and F1 help for the word at the caret. Everything runs
// on the UI thread; only the run of a script moves to the runner's worker.
class CLarkwheelSyntaxEditView : public wxView, public ScriptTextHolder {
public:
    // The view works with what `context` holds, which outlives it.
    explicit CLarkwheelSyntaxEditView(const ScriptWindowContext& context);
    ~CLarkwheelSyntaxEditView() override;

    // Creates the script window (a CJobFrame) with its edit control.
    bool OnCreate(wxDocument* document, long flags) override;
    // Loads the language definition and the text of the document: a job's script, a file or the
    // initial text. Called once, after the document's fields are set.
    void OnInitialUpdate();
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;
    // The window's title (and the main window's, while this view is active) shows the document's
    // name and whether it has unsaved changes.
    void OnChangeFilename() override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
#if wxUSE_PRINTING_ARCHITECTURE
    wxPrintout* OnCreatePrintout() override;
#endif

    CLarkwheelSyntaxDoc* GetSyntaxDoc() const;
    CLarkwheelSyntaxEditCtrl* GetEditCtrl() const override {
        return ctrl_;
    }
    CJobFrame* GetJobFrame() const;
    const std::shared_ptr<ScriptRunner>& GetRunner() const {
        return runner_;
    }

    // False when the Save dialog was cancelled or an error was shown.
    bool SaveScript() override;
    void SaveScriptAs();
    void CheckSyntax();
    void RunScript();
    void MakeExe();
    void ShowHelp();

    // The number of the latest untitled title ("Untitled" and the number); every file-mode window
    // takes the next one when it is first shown, whether or not it has a file.
    static long UntitledCounter();

private:
    enum class SaveKind { Save, SaveAs };
    bool Save(SaveKind kind);
    bool SaveToFile(bool askForName);
    bool IsOwnFile(const std::u16string& path) const;
    bool MayWriteOver(const std::u16string& path);
    bool SaveToJob(bool newJob);
    Scheduler::Db::Job LoadOwnJob();
    // The name of the job as the program last loaded its jobs, for the message of one that is gone.
    std::optional<std::u16string> LastKnownJobName(const std::u16string& jobId) const;
    bool MayWriteOverJob(const Scheduler::Db::Job& job);
    // Whether a run of this document's file or job goes on, also one that another document of the
    // same file or job started (one opened while the other ran).
    bool RunOfTheScriptGoesOn() const;
    // Whether another script window shows this window's document.
    bool HasOtherWindow() const;
    void MarkSaved();
    void LoadText();
    void ShowTitleInMainWindow();

    // The text was saved or changed after its save: the title's "*" follows.
    void OnSavePointChange(wxStyledTextEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent&) {
        SaveScriptAs();
    }
    void OnCheckSyntax(wxCommandEvent&) {
        CheckSyntax();
    }
    void OnRun(wxCommandEvent&) {
        RunScript();
    }
    void OnMakeExe(wxCommandEvent&) {
        MakeExe();
    }
    void OnHelp(wxCommandEvent&) {
        ShowHelp();
    }
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnEditCommand(wxCommandEvent& event);
    void OnNewWindow(wxCommandEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);
    void OnUpdateRun(wxUpdateUIEvent& event);
    void OnUpdateEnabled(wxUpdateUIEvent& event);
    void OnUpdateEditCommand(wxUpdateUIEvent& event);

    const ScriptWindowContext& context_;
    CLarkwheelSyntaxEditCtrl* ctrl_ = nullptr;
    std::shared_ptr<ScriptRunner> runner_; // the document's, shared by all its windows
    bool sharesText_ = false;              // a second window on a document whose text another view loaded

    wxDECLARE_CLASS(CLarkwheelSyntaxEditView);
    wxDECLARE_EVENT_TABLE();
};
