/*
 * The application object. OnInit shows a splash, connects to the scheduler service, registers the
 * five document templates, creates the main frame, and opens the scheduler views and any script
 * named on the command line. It then offers the copies that ended sessions left. Every script
 * window is made by OpenScriptDocument, which the open-file, open-text, open-job, new-script and
 * restore paths share, and the main menu's commands lead to it or to help, options, printing and
 * the view toggles. ExitInstance saves and tears down in a fixed order and runs once, whether
 * after OnExit, a failed start-up or one that threw.
 */
#include "app/application/SchedulerUIApp.h"

#include "app/application/DialogHelpKey.h"
#include "app/application/LaidOutHelpController.h"
#include "app/application/SessionKeeper.h"
#include "app/common/ScriptLibrary.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/BrowseSamplesDlg.h"
#include "app/dialogs/OptionsSheet.h"
#include "app/dialogs/SplashScreen.h"
#include "app/editor/ScriptRunner.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/FileDialogs.h"
#include "app/frame/MainFrame.h"
#include "app/frame/SchedulerViews.h"
#include "app/frame/UiMessageBoxes.h"
#include "app/frame/ViewTemplate.h"
#include "app/resources/Images.h"
#include "app/resources/MainMenu.h"
#include "app/resources/ResourceIds.h"
#include "app/settings/ProgramFolders.h"
#include "app/settings/RegistrySettings.h"
#include "app/structure/StructureViews.h"
#include "data/SchedulerException.h"
#include "data/db/Job.h"
#include "helpers/PathText.h"
#include "helpers/QuorvaneException.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/PropertyRegistry.h"
#include "interpreter/TokenPrototypes.h"
#include "platform/files/RecoveryFolder.h"
#include "scheduler_ui/commands/JobCommands.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/PollingThread.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/image.h>
#include <wx/printdlg.h>
#include <wx/splash.h>
#include <wx/sysopt.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

// Menu commands that no window took reach the application here; the recent-file range maps to list
// indexes in OnRecentFile.
wxBEGIN_EVENT_TABLE(CSchedulerUIApp, wxApp)
    EVT_MENU(Ids::kAbout, CSchedulerUIApp::OnAbout)
    EVT_MENU(Ids::kPrintSetup, CSchedulerUIApp::OnPrintSetup)
    EVT_MENU(Ids::kNewLarkwheelFile, CSchedulerUIApp::OnNewLarkwheelFile)
    EVT_MENU(Ids::kOpen, CSchedulerUIApp::OnOpen)
    EVT_MENU(Ids::kBrowseSamples, CSchedulerUIApp::OnBrowseSamples)
    EVT_MENU(Ids::kOptions, CSchedulerUIApp::OnOptions)
    EVT_MENU_RANGE(Ids::kRecentFileFirst, Ids::kRecentFileLast, CSchedulerUIApp::OnRecentFile)
    EVT_MENU(Ids::kViewScheduledJobs, CSchedulerUIApp::OnToggleView)
    EVT_MENU(Ids::kViewJobs, CSchedulerUIApp::OnToggleView)
    EVT_MENU(Ids::kHelpContents, CSchedulerUIApp::OnHelpContents)
    EVT_UPDATE_UI(Ids::kViewScheduledJobs, CSchedulerUIApp::OnUpdateView)
    EVT_UPDATE_UI(Ids::kViewJobs, CSchedulerUIApp::OnUpdateView)
wxEND_EVENT_TABLE()

namespace {

// What a lack of memory outside a script's call is told as: the library's own text ("std::bad_alloc")
// names nothing a user knows.
constexpr char16_t kOutOfMemory[] = u"Larkwheel ran out of memory and ends now.";

// LARKWHEEL_SCHEDULER_INSTANCE names the channels of a scheduler service started with that
// --instance (a second service beside the user's own, or a test's).
std::u16string ChannelInstanceFromEnvironment() {
    // When the variable is unset, the instance name is empty.
    const char* instance = std::getenv("LARKWHEEL_SCHEDULER_INSTANCE");
    return instance ? Utf8ToWide(instance) : std::u16string();
}

} // namespace

CSchedulerUIApp& CSchedulerUIApp::Get() {
    // Assumes the running wx application is this class.
    return *static_cast<CSchedulerUIApp*>(wxApp::GetInstance());
}

// The presence semaphore is made with the application object, before OnInit runs.
CSchedulerUIApp::CSchedulerUIApp() : presence_("LarkwheelUISemaphore") {
    SetAppName("Larkwheel");
    SetAppDisplayName("Larkwheel");
}

CSchedulerUIApp::~CSchedulerUIApp() = default;

void CSchedulerUIApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    // One optional positional argument: a script to open once start-up ends.
    parser.AddParam("script file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool CSchedulerUIApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (parser.GetParamCount() > 0) {
        wxFileName file(parser.GetParam(0));
        // A relative path is resolved against the working directory now, at parse time.
        file.MakeAbsolute();
        fileToOpen_ = file.GetFullPath();
    }
    return wxApp::OnCmdLineParsed(parser);
}

bool CSchedulerUIApp::OnInit() {
    // Added only when absent, so the splash's PNG picture can be read.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    // The help book is a zip archive, which wx reads through its archive file system. Its pages
    // are HTML by their extension: the desktop's MIME database, which a bare system may lack (the
    // pages would show as plain text), is not asked.
    if (!wxFileSystem::HasHandlerForPath("LarkwheelHelp.htb#zip:index.htm")) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    }
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    // Shown before the try, so FinishStartup, which runs on every path below, removes it.
    ShowSplash();
    bool started = false;
    try {
        started = InitInstance();
    } catch (...) {
        FinishStartup();
        ExitInstance();
        throw;
    }
    FinishStartup();
    if (!started) {
        ExitInstance(); // OnExit does not run after a failed OnInit
    } else if (sessionKeeper_) {
        // Once the main window shows: the offer of what ended programs left.
        CallAfter([this] {
            // Checked again, because ExitInstance may have reset the keeper before this queued
            // call runs.
            if (sessionKeeper_) {
                sessionKeeper_->OfferLeftCopies([this](const DocumentCopy& copy) { OpenCopy(copy); });
            }
        });
    }
    return started;
}

void CSchedulerUIApp::ShowSplash() {
    wxBitmap picture = LoadResourceBitmap(u"PNG", Ids::kSplashPicture);
    // A missing picture means no splash, and FinishStartup then has none to remove.
    if (!picture.IsOk()) {
        return;
    }
    std::optional<wxRect> framePlacement;
    if (std::optional<CMainFrame::Placement> placement = CMainFrame::SavedPlacement()) {
        framePlacement = placement->rect;
    }
    splash_ = ShowSplashScreen(picture, framePlacement);
    wxYield(); // paints the splash now: start-up keeps the UI thread busy until it ends
}

bool CSchedulerUIApp::InitInstance() {
    // wxApp::OnInit parses the command line, which sets fileToOpen_ through OnCmdLineParsed.
    if (!wxApp::OnInit()) {
        return false; // the command line was refused
    }
    InstallUiMessageBoxes();
    InstallScriptLibrary();
    recentFiles_.Load();
    docManager_ = std::make_unique<wxDocManager>();
    helpFilePath_ = ApplicationFolder() + u"LarkwheelHelp.htb";
    // The F1 filter stays installed until ExitInstance resets it.
    dialogHelpKey_ = std::make_unique<DialogHelpKey>([this] { ShowHelpTopic(u""); });

    // The frame object exists before the connections so that JobCommands can take it; its window
    // is made later by Create.
    mainFrame_ = new CMainFrame;
    UiDataContext& data = UiDataContext::Instance();
    std::optional<std::u16string> failure;
    try {
        // Either exception family below ends start-up with its message; any other exception goes
        // to OnInit's catch.
        data.InitDatabaseConnections(ChannelInstanceFromEnvironment());
    } catch (const Scheduler::Exception& exception) {
        failure = exception.message;
    } catch (const Quorvane::Exception& exception) {
        failure = exception.message; // an event or semaphore of the channel could not be made
    }
    if (failure) {
        ShowPlainMessage(*failure, Platform::MB_ICONERROR);
        delete mainFrame_; // it has no window yet
        mainFrame_ = nullptr;
        return false;
    }
    jobCommands_ = std::make_unique<JobCommands>(
        data, mainFrame_, [this](const std::u16string& jobId) { OpenJobScript(jobId); });
    scriptWindows_.mainFrame = mainFrame_;
    // It is a function, not a value, so each call reads the group selected at that time.
    scriptWindows_.groupForNewJobs = [frame = mainFrame_] { return frame->SelectedJobGroupId(); };
    scriptWindows_.jobCommands = jobCommands_.get();
    // A pointer to the one print-setting object, which OnPrintSetup changes in place, so script
    // windows see new settings.
    scriptWindows_.printData = &PrintSettings();
    scriptWindows_.addRecentFile = [this](const std::u16string& path) { AddToRecentFiles(path); };
    scriptWindows_.showHelpTopic = [this](const std::u16string& page) { ShowHelpTopic(page); };
    scriptWindows_.runningScripts = &runningScripts_;
    // Saving a document tells the keeper, if it exists yet.
    scriptWindows_.documentSaved = [this] {
        if (sessionKeeper_) {
            sessionKeeper_->DocumentSaved();
        }
    };
    // The templates take jobCommands_ and scriptWindows_, so both are set first.
    RegisterTemplates();
    if (!mainFrame_->Create(docManager_.get(), *jobCommands_)) {
        mainFrame_ = nullptr; // Create destroyed what it had made
        return false;
    }
    recentFiles_.UpdateMenu(FindRecentFileMenu(mainFrame_->GetMenuBar()));
    SetTopWindow(mainFrame_);
    // Made once the frame exists. The keeper collects modified documents through
    // CopiesOfModifiedDocuments and saves the recent list through its second callback.
    sessionKeeper_ = std::make_unique<SessionKeeper>(
        Platform::DefaultRecoveryRoot(), [this] { return CopiesOfModifiedDocuments(); },
        [this] { recentFiles_.Save(); });

    // Each scheduler view opens unless the settings record it as turned off.
    if (!RegistrySettings::Instance().ScheduledJobsViewOff()) {
        OpenScheduledJobsView();
    }
    if (!RegistrySettings::Instance().JobsViewOff()) {
        OpenJobsView();
    }
    if (!fileToOpen_.empty()) {
        // -1 means not from the recent list, so a failed load removes no entry.
        OpenScriptFile(FromWx(fileToOpen_), -1);
    }
    return true;
}

void CSchedulerUIApp::FinishStartup() {
    if (mainFrame_ != nullptr) {
        // When no saved workspace is restored, the frame is shown plainly.
        if (!mainFrame_->RestoreWorkspace()) {
            mainFrame_->Show();
        }
        mainFrame_->Update();
        mainFrame_->Raise();
    }
    if (splash_) {
        // The splash goes only after the frame is up, so the screen is not left empty between
        // them.
        splash_->Destroy();
        splash_.Release();
    }
}

void CSchedulerUIApp::RegisterTemplates() {
    CMainFrame* mainFrame = mainFrame_;
    // Passed to the scheduler templates to ask the frame whether it is closing.
    const ProgramClosing programClosing = [mainFrame] { return mainFrame->IsClosing(); };
    templates_[kScheduledJobsTemplate] =
        NewScheduledJobsTemplate(*docManager_, mainFrame, programClosing, *jobCommands_);
    templates_[kJobsTemplate] = NewJobsTemplate(*docManager_, mainFrame, programClosing, *jobCommands_);
    // The script templates carry no file filter: scripts open through the program's own dialogs.
    auto scriptTemplate = [this](ViewTemplate::MakeView makeView) {
        return new ViewTemplate(*docManager_, "Larkwheel", CLASSINFO(CLarkwheelSyntaxDoc),
                                std::move(makeView));
    };
    const ScriptWindowContext& scriptWindows = scriptWindows_;
    // The three script templates share the document class and differ only in the view each makes.
    templates_[kTabViewTemplate] = scriptTemplate([mainFrame] { return new CJobTabView(mainFrame); });
    // scriptWindows_ is a member, so this reference lives as long as the application object.
    templates_[kEditViewTemplate] =
        scriptTemplate([&scriptWindows] { return new CLarkwheelSyntaxEditView(scriptWindows); });
    templates_[kHierarchyViewTemplate] =
        scriptTemplate([mainFrame] { return new CLarkwheelHierarchyView(mainFrame); });
}

int CSchedulerUIApp::OnExit() {
    // ExitInstance ignores a second call, so this does nothing after an earlier teardown.
    ExitInstance();
    return wxApp::OnExit();
}

void CSchedulerUIApp::ExitInstance() {
    // Set before any work, so a later call returns at once.
    if (exited_) {
        return;
    }
    exited_ = true;
    // The recent list is saved before anything else, including the early process end below.
    recentFiles_.Save();
    if (sessionKeeper_) {
        sessionKeeper_->Discard(); // a normal end: every document was saved or given up
        sessionKeeper_.reset();
    }
    UninstallUiMessageBoxes();
    if (ScriptRunner::RunningWorkers() > 0 || PollingThread::AbandonedThreads() > 0) {
        // A script cannot be stopped, and the registries it runs on must not be freed under it;
        // nor may the connections that a refresh thread given up at its stop still uses: the
        // process ends here, with those threads, as a process whose main window closed does.
        std::fflush(nullptr);
        // _Exit runs no destructors or atexit handlers, which leaves the registries in place;
        // stdio is flushed above because _Exit does not flush it.
        std::_Exit(EXIT_SUCCESS);
    }
    // The teardown order below is help first, then the document manager and its templates, then
    // the job commands the templates were given, then the connections.
    dialogHelpKey_.reset();
    help_.reset();
    docManager_.reset(); // its documents are closed by now; this deletes the templates
    jobCommands_.reset();
    // The connections go now, while the locks of the XML layer they use still exist (those are
    // made after the context, so they would go before it at process exit).
    UiDataContext::Instance().Teardown();
    // The interpreter's registries are cleared last, when no script window is left.
    Larkwheel::FunctionRegistry::Instance().Clear();
    Larkwheel::PropertyRegistry::Instance().Clear();
    Larkwheel::FreeTokenPrototypes();
}

CLarkwheelSyntaxDoc*
CSchedulerUIApp::OpenScriptDocument(wxDocTemplate* viewTemplate,
                                    const std::function<void(CLarkwheelSyntaxDoc&)>& fill) {
    // Null without a template or a main frame; every failure below also gives null.
    if (viewTemplate == nullptr || mainFrame_ == nullptr) {
        return nullptr;
    }
    // The document is built by hand, not through the template's CreateDocument, so fill can set
    // its path, text or job between OnNewDocument and the view's creation.
    auto* document = new CLarkwheelSyntaxDoc;
    document->SetDocumentTemplate(viewTemplate);
    document->SetDocumentName(viewTemplate->GetDocumentName());
    docManager_->AddDocument(document);
    document->SetCommandProcessor(document->OnCreateCommandProcessor());
    if (!document->OnNewDocument()) {
        // A failed document is taken out of the manager before it is deleted.
        docManager_->RemoveDocument(document);
        delete document;
        return nullptr;
    }
    fill(*document);
    wxView* view = viewTemplate->CreateView(document);
    if (view == nullptr) {
        docManager_->RemoveDocument(document);
        delete document;
        return nullptr;
    }
    if (auto* editView = dynamic_cast<CLarkwheelSyntaxEditView*>(view)) {
        // Edit views get OnInitialUpdate here, before ShowNewWindow shows them.
        editView->OnInitialUpdate();
    }
    ShowNewWindow(view);
    return document;
}

void CSchedulerUIApp::ShowNewWindow(wxView* view) {
    auto* editView = dynamic_cast<CLarkwheelSyntaxEditView*>(view);
    // Only an edit view passes its edit control; other views pass null.
    ShowNewDocumentWindow(view, editView != nullptr ? editView->GetEditCtrl() : nullptr);
}

CLarkwheelSyntaxDoc* CSchedulerUIApp::OpenScriptFile(const std::u16string& path, int recentIndex) {
    CLarkwheelSyntaxDoc* document = OpenScriptDocument(
        GetScriptTemplate(), [&](CLarkwheelSyntaxDoc& opened) { opened.SetFilePath(path); });
    if (document == nullptr) {
        return nullptr;
    }
    const std::u16string loaded = document->GetFilePath(); // cleared when loading failed
    if (!loaded.empty()) {
        AddToRecentFiles(loaded);
        document->SetDocumentTitle(ToWx(Larkwheel::Helper::GetFileName(loaded)));
    } else if (recentIndex >= 0 && recentFiles_.Remove(static_cast<size_t>(recentIndex))) {
        recentFiles_.UpdateMenu(FindRecentFileMenu(mainFrame_->GetMenuBar()));
    }
    return document;
}

void CSchedulerUIApp::OpenRecentFile(size_t index) {
    // An index past the list's end does nothing.
    if (index < recentFiles_.Size()) {
        OpenScriptFile(recentFiles_.At(index), static_cast<int>(index));
    }
}

CLarkwheelSyntaxDoc* CSchedulerUIApp::OpenScriptText(const std::u16string& text,
                                                     wxDocTemplate* viewTemplate) {
    // With no template given, the script template is used.
    return OpenScriptDocument(viewTemplate ? viewTemplate : GetScriptTemplate(),
                              [&](CLarkwheelSyntaxDoc& opened) { opened.SetInitialText(text); });
}

CLarkwheelSyntaxDoc* CSchedulerUIApp::OpenJobScript(const std::u16string& jobId) {
    return OpenScriptDocument(GetScriptTemplate(),
                              [&](CLarkwheelSyntaxDoc& opened) { opened.SetJob(jobId); });
}

CLarkwheelSyntaxDoc* CSchedulerUIApp::NewScript() {
    return OpenScriptDocument(GetScriptTemplate(), [](CLarkwheelSyntaxDoc&) {});
}

// Only modified script documents that have a text holder are copied.
std::vector<DocumentCopy> CSchedulerUIApp::CopiesOfModifiedDocuments() const {
    std::vector<DocumentCopy> copies;
    if (!docManager_) {
        return copies;
    }
    for (wxDocument* document : docManager_->GetDocumentsVector()) {
        auto* script = dynamic_cast<CLarkwheelSyntaxDoc*>(document);
        if (script == nullptr || !script->IsModified() || script->GetTextHolder() == nullptr) {
            continue;
        }
        DocumentCopy copy;
        // A job without an id, or a file document without a path, stays Untitled with an empty
        // target.
        if (script->IsJobMode() && !script->GetJobId().empty()) {
            copy.kind = DocumentCopy::Kind::Job;
            copy.target = script->GetJobId();
        } else if (!script->IsJobMode() && !script->GetFilePath().empty()) {
            copy.kind = DocumentCopy::Kind::File;
            copy.target = script->GetFilePath();
        }
        copy.title = FromWx(script->GetTitle());
        copy.text = script->GetTextHolder()->GetEditCtrl()->GetScriptText();
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The job's or the file's window loads what is stored, and the copy's text replaces it as an edit
// (so the window is modified, and Undo gives the stored text back). A job that is gone or a file
// that is gone gives an untitled window, so that nothing asks or fails on the way.
void CSchedulerUIApp::OpenCopy(const DocumentCopy& copy) {
    CLarkwheelSyntaxDoc* document = nullptr;
    if (copy.kind == DocumentCopy::Kind::Job) {
        // The job is looked up on the main database. Any std::exception counts as no job, so a
        // failed lookup leads to an untitled window.
        bool jobExists = false;
        try {
            Scheduler::Db::Job job(copy.target, *UiDataContext::Instance().GetMainDb());
            jobExists = job.Exists(*UiDataContext::Instance().GetMainDb());
        } catch (const std::exception&) {
            jobExists = false; // no service, or no such job
        }
        document = jobExists ? OpenJobScript(copy.target) : nullptr;
    } else if (copy.kind == DocumentCopy::Kind::File && wxFileName::FileExists(ToWx(copy.target))) {
        document = OpenScriptFile(copy.target, -1);
    }
    // Also reached when opening the job or file itself gave no window.
    if (document == nullptr) {
        document = NewScript();
    }
    if (document != nullptr && document->GetTextHolder() != nullptr) {
        document->GetTextHolder()->GetEditCtrl()->SetText(ToWx(copy.text));
    }
}

void CSchedulerUIApp::AddToRecentFiles(const std::u16string& path) {
    recentFiles_.Add(path);
    // Before the frame exists only the list changes; InitInstance's UpdateMenu shows it later.
    if (mainFrame_ != nullptr) {
        recentFiles_.UpdateMenu(FindRecentFileMenu(mainFrame_->GetMenuBar()));
    }
}

wxView* CSchedulerUIApp::FirstViewOf(Template which) const {
    // The first document made from the template, if any, gives its first view; null when none is
    // open.
    wxDocTemplate* schedulerTemplate = templates_[which];
    if (schedulerTemplate == nullptr || !docManager_) {
        return nullptr;
    }
    for (wxDocument* document : docManager_->GetDocumentsVector()) {
        if (document->GetDocumentTemplate() == schedulerTemplate) {
            return document->GetFirstView();
        }
    }
    return nullptr;
}

void CSchedulerUIApp::OpenSchedulerView(Template which) {
    if (templates_[which] == nullptr || mainFrame_ == nullptr) {
        return;
    }
    // wxDOC_NEW makes a new document and, through the template, its view; only a document with a
    // view gets a window.
    wxDocument* document = templates_[which]->CreateDocument(wxEmptyString, wxDOC_NEW);
    if (document != nullptr && document->GetFirstView() != nullptr) {
        ShowNewWindow(document->GetFirstView());
    }
}

void CSchedulerUIApp::CloseSchedulerView(Template which) {
    // The document goes with its view and window; the window is destroyed without its close
    // handling, so it does not record the view as closed.
    if (wxView* view = FirstViewOf(which); view != nullptr) {
        // true closes the document even if it refuses to close.
        docManager_->CloseDocument(view->GetDocument(), true);
    }
}

void CSchedulerUIApp::OpenScheduledJobsView() {
    OpenSchedulerView(kScheduledJobsTemplate);
}

void CSchedulerUIApp::OpenJobsView() {
    OpenSchedulerView(kJobsTemplate);
}

void CSchedulerUIApp::CloseScheduledJobsView() {
    CloseSchedulerView(kScheduledJobsTemplate);
}

void CSchedulerUIApp::CloseJobsView() {
    CloseSchedulerView(kJobsTemplate);
}

CScheduledJobsView* CSchedulerUIApp::GetScheduledJobsView() const {
    return docManager_ ? FindScheduledJobsView(*docManager_) : nullptr;
}

CJobsView* CSchedulerUIApp::GetJobsView() const {
    return docManager_ ? FindJobsView(*docManager_) : nullptr;
}

void CSchedulerUIApp::ShowHelpTopic(const std::u16string& page) {
    // The controller is made on the first request only. When the book cannot be added, help_ stays
    // empty and the next request tries again.
    if (!help_) {
        auto help = std::make_unique<LaidOutHelpController>(wxHF_DEFAULT_STYLE, mainFrame_);
        if (!help->AddBook(wxFileName(ToWx(helpFilePath_)), false)) {
            ShowWindowMessage(u"The help book '" + helpFilePath_ + u"' cannot be opened.",
                              Platform::MB_ICONERROR);
            return;
        }
        help_ = std::move(help);
    }
    // An empty page, as F1 in dialogs and Help Contents pass, shows the contents.
    if (page.empty()) {
        help_->DisplayContents();
    } else {
        help_->Display(ToWx(page));
    }
}

bool CSchedulerUIApp::OnExceptionInMainLoop() {
    std::u16string message;
    try {
        // Rethrowing the current exception lets the catch clauses below sort it by type.
        throw; // the exception being handled
    } catch (const std::bad_alloc&) {
        ShowPlainMessage(kOutOfMemory, Platform::MB_ICONERROR);
        return false; // the main loop ends, and the program with it, in its usual order
    } catch (const std::exception& failure) {
        // The program's own exception families among them: their what() is their message.
        message = Utf8ToWide(failure.what());
    } catch (...) {
        message = u"Unexpected error!";
    }
    ShowWindowMessage(message, Platform::MB_ICONERROR);
    // true keeps the main loop running after the message.
    return true;
}

void CSchedulerUIApp::OnUnhandledException() {
    // The exception is sorted by rethrowing, as in OnExceptionInMainLoop; each case only tells the
    // user, since the program then ends.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        ShowPlainMessage(kOutOfMemory, Platform::MB_ICONERROR);
    } catch (const std::exception& failure) {
        ShowPlainMessage(u"Larkwheel ends after an unexpected error: " + Utf8ToWide(failure.what()),
                         Platform::MB_ICONERROR);
    } catch (...) {
        ShowPlainMessage(u"Larkwheel ends after an unexpected error.", Platform::MB_ICONERROR);
    }
}

wxPrintData& CSchedulerUIApp::PrintSettings() {
    // Made on first use. InitInstance hands its address to the script windows, and the object is
    // only assigned to, never replaced, so that address stays good.
    if (!printData_) {
        printData_ = std::make_unique<wxPrintData>();
    }
    return *printData_;
}

void CSchedulerUIApp::ShowAbout() {
    CAboutDlg about(mainFrame_);
    about.ShowModal();
}

void CSchedulerUIApp::ShowSamplesBrowser() {
    // A chosen sample's text opens in a new script window.
    CBrowseSamplesDlg samples(mainFrame_, [this](const std::u16string& text) { OpenScriptText(text); });
    samples.ShowModal();
}

void CSchedulerUIApp::ShowOptions() {
    COptionsSheet options(mainFrame_, UiDataContext::Instance(), [this] {
        if (CScheduledJobsView* view = GetScheduledJobsView()) {
            view->RequestRefresh(); // the new date window shows at once
        }
    });
    options.DoModal();
}

void CSchedulerUIApp::OnAbout(wxCommandEvent&) {
    ShowAbout();
}

void CSchedulerUIApp::OnPrintSetup(wxCommandEvent&) {
    // The dialog works on a copy, and the settings change only when the user confirms with OK.
    wxPageSetupDialogData data(PrintSettings());
    wxPageSetupDialog dialog(mainFrame_, &data);
    if (dialog.ShowModal() == wxID_OK) {
        PrintSettings() = dialog.GetPageSetupDialogData().GetPrintData();
    }
}

void CSchedulerUIApp::OnNewLarkwheelFile(wxCommandEvent&) {
    NewScript();
}

void CSchedulerUIApp::OnOpen(wxCommandEvent&) {
    FileDialogRequest request;
    request.defaultExtension = u".larkwheel";
    request.filter = u"Larkwheel Files (*.larkwheel)|*.larkwheel|";
    if (std::optional<std::u16string> path = ChooseFile(request)) {
        OpenScriptFile(*path, -1);
    }
}

void CSchedulerUIApp::OnBrowseSamples(wxCommandEvent&) {
    ShowSamplesBrowser();
}

void CSchedulerUIApp::OnOptions(wxCommandEvent&) {
    ShowOptions();
}

void CSchedulerUIApp::OnRecentFile(wxCommandEvent& event) {
    // The id's offset from the first recent-file command is the index, so the third command opens
    // entry 2.
    OpenRecentFile(static_cast<size_t>(event.GetId() - Ids::kRecentFileFirst));
}

void CSchedulerUIApp::OnToggleView(wxCommandEvent& event) {
    // Any other id reaching here is the Jobs toggle.
    if (event.GetId() == Ids::kViewScheduledJobs) {
        if (GetScheduledJobsView() != nullptr) {
            CloseScheduledJobsView();
        } else {
            OpenScheduledJobsView();
        }
    } else if (GetJobsView() != nullptr) {
        CloseJobsView();
    } else {
        OpenJobsView();
    }
}

void CSchedulerUIApp::OnUpdateView(wxUpdateUIEvent& event) {
    const bool open = event.GetId() == Ids::kViewScheduledJobs ? GetScheduledJobsView() != nullptr
                                                               : GetJobsView() != nullptr;
    // Always enabled; checked while the view is open.
    event.Enable(true);
    event.Check(open);
}

void CSchedulerUIApp::OnHelpContents(wxCommandEvent&) {
    ShowHelpTopic(u"");
}
