#pragma once

#include "app/application/DocumentCopy.h"
#include "app/application/NamedSemaphore.h"
#include "app/application/RecentFileList.h"
#include "app/editor/RunningScripts.h"
#include "app/editor/ScriptWindowContext.h"

#include <wx/app.h>
#include <wx/splash.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>

class CLarkwheelSyntaxDoc;
class CLarkwheelSyntaxEditView;
class CMainFrame;
class CJobsView;
class CScheduledJobsView;
class DialogHelpKey;
class SessionKeeper;
class JobCommands;
class UiDataContext;
class wxDocManager;
class wxDocTemplate;
class wxHtmlHelpController;
class wxPrintData;
class wxView;

// Larkwheel's application: runs the start-up sequence (splash screen, recent files, the help book,
// the main frame, the database connections and the job commands, the document templates, the two
// scheduler views), holds the presence semaphore, and at exit frees the interpreter's process-wide
// registries. It builds what the windows work with and hands it to them: the frame, its panes and
// the views get the job commands (with the data context), the script windows a context of their
// own (ScriptWindowContext.h); none of them reaches back to it. It takes the program's commands
// that no window takes: opening scripts, recent files and samples, the two views, the options,
// help, about and print setup.
class CSchedulerUIApp : public wxApp {
public:
    CSchedulerUIApp();
    ~CSchedulerUIApp() override;

    bool OnInit() override;
    int OnExit() override;
    // An exception that reaches a command handler or the main loop is shown in an error box and
    // the program goes on; after std::bad_alloc it reports and ends the main loop.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    // A ".larkwheel" file in a new script window. recentIndex is the recent-file entry the path
    // came from, or -1. Null when the document could not be made.
    CLarkwheelSyntaxDoc* OpenScriptFile(const std::u16string& path, int recentIndex);
    // The recent-file entry at the 0-based index; nothing for an index outside the list.
    void OpenRecentFile(size_t index);
    // A new untitled script window whose text starts as `text`; in the view of `viewTemplate` when
    // given (the structure views, which no command opens), else in the editor.
    CLarkwheelSyntaxDoc* OpenScriptText(const std::u16string& text, wxDocTemplate* viewTemplate = nullptr);
    // A script window in job mode for the job.
    CLarkwheelSyntaxDoc* OpenJobScript(const std::u16string& jobId);
    void OpenJobSyntax(const std::u16string& jobId) { OpenJobScript(jobId); }
    // An empty untitled script window (File > New > Larkwheel File).
    CLarkwheelSyntaxDoc* NewScript();

    // The two scheduler views (document windows of templates 1 and 2). Close destroys the window
    // without its close handling, so it does not record the view as closed.
    void OpenScheduledJobsView();
    void OpenJobsView();
    void CloseScheduledJobsView();
    void CloseJobsView();
    // The open view's window, or null.
    CScheduledJobsView* GetScheduledJobsView() const;
    CJobsView* GetJobsView() const;

    RecentFileList& RecentFiles() { return recentFiles_; }
    // Adds the path to the recent-file list and shows the list in the File menu.
    void AddToRecentFiles(const std::u16string& path);

    // The help book's path: the application folder's "LarkwheelHelp.htb".
    const std::u16string& HelpFilePath() const { return helpFilePath_; }
    // Opens a page of the help book ("If.htm"), or its default page for "".
    void ShowHelpTopic(const std::u16string& page);
    // The help book's viewer once a topic was shown; null before.
    wxHtmlHelpController* GetHelpController() const { return help_.get(); }

    wxDocManager* GetDocManager() const { return docManager_.get(); }
    wxDocTemplate* GetScriptTemplate() const { return templates_[kEditViewTemplate]; }
    wxDocTemplate* GetTabViewTemplate() const { return templates_[kTabViewTemplate]; }
    wxDocTemplate* GetHierarchyViewTemplate() const { return templates_[kHierarchyViewTemplate]; }
    CMainFrame* GetMainFrame() const { return mainFrame_; }
    // The print settings all script windows share (made at first use).
    wxPrintData& PrintSettings();

    // Shows a document window just made and makes it the active one.
    void ShowNewWindow(wxView* view);

    void ShowAbout();
    void ShowSamplesBrowser();
    void ShowOptions();

    // The running application (the program's entry and its tests).
    static CSchedulerUIApp& Get();

private:
    // The five document templates, in their registration order.
    enum Template {
        kScheduledJobsTemplate,
        kJobsTemplate,
        kTabViewTemplate,
        kEditViewTemplate,
        kHierarchyViewTemplate,
        kTemplateCount
    };

    bool InitInstance();
    void ExitInstance();
    void FinishStartup();
    void ShowSplash();
    void RegisterTemplates();
    // The common way a script document opens in a view of the template; `fill` sets its fields
    // before its window exists.
    CLarkwheelSyntaxDoc* OpenScriptDocument(wxDocTemplate* viewTemplate,
                                            const std::function<void(CLarkwheelSyntaxDoc&)>& fill);
    wxView* FirstViewOf(Template which) const;
    void OpenSchedulerView(Template which);
    void CloseSchedulerView(Template which);
    // The copies of the modified script documents, kept when the session ends under the program.
    std::vector<DocumentCopy> CopiesOfModifiedDocuments() const;
    // A copy a program left at its end, opened again as the document it was (the file's or the
    // job's window, or an untitled one), modified and unsaved.
    void OpenCopy(const DocumentCopy& copy);

    void OnAbout(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnNewLarkwheelFile(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnBrowseSamples(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnToggleView(wxCommandEvent& event);
    void OnUpdateView(wxUpdateUIEvent& event);
    void OnHelpContents(wxCommandEvent& event);

    NamedSemaphore presence_;
    std::unique_ptr<wxDocManager> docManager_;
    wxDocTemplate* templates_[kTemplateCount] = {};
    CMainFrame* mainFrame_ = nullptr;
    std::unique_ptr<JobCommands> jobCommands_;
    RunningScripts runningScripts_;
    ScriptWindowContext scriptWindows_;
    // The stock splash closes itself on a click or a key: held weakly, so that its going is seen.
    wxWeakRef<wxSplashScreen> splash_;
    RecentFileList recentFiles_;
    std::u16string helpFilePath_;
    std::unique_ptr<wxHtmlHelpController> help_;
    std::unique_ptr<DialogHelpKey> dialogHelpKey_; // F1 in a dialog opens the help book
    std::unique_ptr<wxPrintData> printData_;
    std::unique_ptr<SessionKeeper> sessionKeeper_;
    wxString fileToOpen_;
    bool exited_ = false;

    wxDECLARE_EVENT_TABLE();
};
