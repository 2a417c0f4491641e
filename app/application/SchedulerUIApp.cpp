#include "app/application/SchedulerUIApp.h"

#include "app/application/DialogHelpKey.h"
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
#include "app/frame/MainFrame.h"
#include "app/frame/SchedulerViews.h"
#include "app/frame/UiMessageBoxes.h"
#include "app/resources/Images.h"
#include "app/resources/MainMenu.h"
#include "app/resources/ResourceIds.h"
#include "app/settings/ProgramFolders.h"
#include "app/settings/RegistrySettings.h"
#include "app/structure/StructureViews.h"
#include "data/SchedulerException.h"
#include "helpers/PathText.h"
#include "helpers/QuorvaneException.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/PropertyRegistry.h"
#include "interpreter/TokenPrototypes.h"
#include "scheduler_ui/MessageBoxes.h"
#include "scheduler_ui/PollingThread.h"
#include "scheduler_ui/UiDataContext.h"
#include "scheduler_ui/WxText.h"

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

wxBEGIN_EVENT_TABLE(CSchedulerUIApp, wxApp)
    EVT_MENU(Ids::kAbout, CSchedulerUIApp::OnAbout)
    EVT_MENU(Ids::kPrintSetup, CSchedulerUIApp::OnPrintSetup)
wxEND_EVENT_TABLE()

namespace {

// LARKWHEEL_SCHEDULER_INSTANCE names the channels of a scheduler service started with that
// --instance (a second service beside the user's own, or a test's).
std::u16string ChannelInstanceFromEnvironment() {
    const char* instance = std::getenv("LARKWHEEL_SCHEDULER_INSTANCE");
    return instance ? Utf8ToWide(instance) : std::u16string();
}

} // namespace

CSchedulerUIApp& CSchedulerUIApp::Get() {
    return *static_cast<CSchedulerUIApp*>(wxApp::GetInstance());
}

CSchedulerUIApp::CSchedulerUIApp() : presence_("LarkwheelUISemaphore") {
    SetAppName("Larkwheel");
    SetAppDisplayName("Larkwheel");
}

CSchedulerUIApp::~CSchedulerUIApp() = default;

void CSchedulerUIApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("script file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool CSchedulerUIApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (parser.GetParamCount() > 0) {
        wxFileName file(parser.GetParam(0));
        file.MakeAbsolute();
        fileToOpen_ = file.GetFullPath();
    }
    return wxApp::OnCmdLineParsed(parser);
}

bool CSchedulerUIApp::OnInit() {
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
    }
    return started;
}

void CSchedulerUIApp::ShowSplash() {
    wxBitmap picture = LoadResourceBitmap(u"PNG", Ids::kSplashPicture);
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
    if (!wxApp::OnInit()) {
        return false; // the command line was refused
    }
    InstallUiMessageBoxes();
    InstallScriptLibrary();
    recentFiles_.Load();
    docManager_ = std::make_unique<wxDocManager>();
    RegisterTemplates();
    helpFilePath_ = ApplicationFolder() + u"LarkwheelHelp.htb";
    dialogHelpKey_ = std::make_unique<DialogHelpKey>([this] { ShowHelpTopic(u""); });

    mainFrame_ = new CMainFrame;
    std::optional<std::u16string> failure;
    try {
        UiDataContext::Instance().InitDatabaseConnections(this, mainFrame_, ChannelInstanceFromEnvironment());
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
    if (!mainFrame_->Create(docManager_.get())) {
        mainFrame_ = nullptr; // Create destroyed what it had made
        return false;
    }
    SetTopWindow(mainFrame_);

    if (!RegistrySettings::Instance().ScheduledJobsViewOff()) {
        OpenScheduledJobsView();
    }
    if (!RegistrySettings::Instance().JobsViewOff()) {
        OpenJobsView();
    }
    if (!fileToOpen_.empty()) {
        OpenScriptFile(FromWx(fileToOpen_), -1);
    }
    return true;
}

void CSchedulerUIApp::FinishStartup() {
    if (mainFrame_ != nullptr) {
        if (!mainFrame_->RestoreWorkspace()) {
            mainFrame_->Show();
        }
        mainFrame_->Update();
        mainFrame_->Raise();
    }
    if (splash_ != nullptr) {
        splash_->Destroy();
        splash_ = nullptr;
    }
}

void CSchedulerUIApp::RegisterTemplates() {
    templates_[kScheduledJobsTemplate] = NewScheduledJobsTemplate(*docManager_);
    templates_[kJobsTemplate] = NewJobsTemplate(*docManager_);
    // The script templates carry no file filter: scripts open through the program's own dialogs.
    auto scriptTemplate = [this](wxClassInfo* view) {
        return new wxDocTemplate(docManager_.get(), "Larkwheel", "", "", "", "Larkwheel.Document",
                                 "Larkwheel", CLASSINFO(CLarkwheelSyntaxDoc), view, wxTEMPLATE_INVISIBLE);
    };
    templates_[kTabViewTemplate] = scriptTemplate(CLASSINFO(CJobTabView));
    templates_[kEditViewTemplate] = scriptTemplate(CLASSINFO(CLarkwheelSyntaxEditView));
    templates_[kHierarchyViewTemplate] = scriptTemplate(CLASSINFO(CLarkwheelHierarchyView));
}

int CSchedulerUIApp::OnExit() {
    ExitInstance();
    return wxApp::OnExit();
}

void CSchedulerUIApp::ExitInstance() {
    if (exited_) {
        return;
    }
    exited_ = true;
    recentFiles_.Save();
    UninstallUiMessageBoxes();
    if (ScriptRunner::RunningWorkers() > 0 || PollingThread::AbandonedThreads() > 0) {
        // A script cannot be stopped, and the registries it runs on must not be freed under it;
        // nor may the connections that a refresh thread given up at its stop still uses: the
        // process ends here, with those threads, as a process whose main window closed does.
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    }
    dialogHelpKey_.reset();
    help_.reset();
    docManager_.reset(); // its documents are closed by now; this deletes the templates
    // The connections go now, while the locks of the XML layer they use still exist (those are
    // made after the context, so they would go before it at process exit).
    UiDataContext::Instance().Teardown();
    Larkwheel::FunctionRegistry::Instance().Clear();
    Larkwheel::PropertyRegistry::Instance().Clear();
    Larkwheel::FreeTokenPrototypes();
}

CLarkwheelSyntaxDoc*
CSchedulerUIApp::OpenScriptDocument(wxDocTemplate* viewTemplate,
                                    const std::function<void(CLarkwheelSyntaxDoc&)>& fill) {
    if (viewTemplate == nullptr || mainFrame_ == nullptr) {
        return nullptr;
    }
    auto* document = new CLarkwheelSyntaxDoc;
    document->SetDocumentTemplate(viewTemplate);
    document->SetDocumentName(viewTemplate->GetDocumentName());
    docManager_->AddDocument(document);
    document->SetCommandProcessor(document->OnCreateCommandProcessor());
    if (!document->OnNewDocument()) {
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
        editView->OnInitialUpdate();
    }
    ShowNewWindow(view);
    return document;
}

void CSchedulerUIApp::ShowNewWindow(wxView* view) {
    view->GetFrame()->Show();
    static_cast<wxAuiMDIChildFrame*>(view->GetFrame())->Activate();
    // The tab was selected while its window was being made, before the window could hear of it.
    view->Activate(true);
    if (auto* editView = dynamic_cast<CLarkwheelSyntaxEditView*>(view)) {
        editView->GetEditCtrl()->SetFocus();
    }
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
    if (index < recentFiles_.Size()) {
        OpenScriptFile(recentFiles_.At(index), static_cast<int>(index));
    }
}

CLarkwheelSyntaxDoc* CSchedulerUIApp::OpenScriptText(const std::u16string& text,
                                                     wxDocTemplate* viewTemplate) {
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

void CSchedulerUIApp::AddToRecentFiles(const std::u16string& path) {
    recentFiles_.Add(path);
    if (mainFrame_ != nullptr) {
        recentFiles_.UpdateMenu(FindRecentFileMenu(mainFrame_->GetMenuBar()));
    }
}

wxView* CSchedulerUIApp::FirstViewOf(Template which) const {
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
    wxDocument* document = templates_[which]->CreateDocument(wxEmptyString, wxDOC_NEW);
    if (document != nullptr && document->GetFirstView() != nullptr) {
        ShowNewWindow(document->GetFirstView());
    }
}

void CSchedulerUIApp::CloseSchedulerView(Template which) {
    // The document goes with its view and window; the window is destroyed without its close
    // handling, so it does not record the view as closed.
    if (wxView* view = FirstViewOf(which); view != nullptr) {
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
    auto* view = static_cast<CScheduledJobsDocView*>(FirstViewOf(kScheduledJobsTemplate));
    return view != nullptr ? view->GetWindow() : nullptr;
}

CJobsView* CSchedulerUIApp::GetJobsView() const {
    auto* view = static_cast<CJobsDocView*>(FirstViewOf(kJobsTemplate));
    return view != nullptr ? view->GetWindow() : nullptr;
}

void CSchedulerUIApp::ShowHelpTopic(const std::u16string& page) {
    if (!help_) {
        auto help = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, mainFrame_);
        if (!help->AddBook(wxFileName(ToWx(helpFilePath_)), false)) {
            ShowWindowMessage(u"The help book '" + helpFilePath_ + u"' cannot be opened.",
                              Platform::MB_ICONERROR);
            return;
        }
        help_ = std::move(help);
    }
    if (page.empty()) {
        help_->DisplayContents();
    } else {
        help_->Display(ToWx(page));
    }
}

bool CSchedulerUIApp::OnExceptionInMainLoop() {
    std::u16string message;
    try {
        throw; // the exception being handled
    } catch (const std::bad_alloc&) {
        ShowPlainMessage(u"Larkwheel ran out of memory and ends now.", Platform::MB_ICONERROR);
        return false; // the main loop ends, and the program with it, in its usual order
    } catch (const std::exception& failure) {
        // The program's own exception families among them: their what() is their message.
        message = Utf8ToWide(failure.what());
    } catch (...) {
        message = u"Unexpected error!";
    }
    ShowWindowMessage(message, Platform::MB_ICONERROR);
    return true;
}

void CSchedulerUIApp::OnUnhandledException() {
    try {
        throw;
    } catch (const std::exception& failure) {
        ShowPlainMessage(u"Larkwheel ends after an unexpected error: " + Utf8ToWide(failure.what()),
                         Platform::MB_ICONERROR);
    } catch (...) {
        ShowPlainMessage(u"Larkwheel ends after an unexpected error.", Platform::MB_ICONERROR);
    }
}

wxPrintData& CSchedulerUIApp::GetPrintData() {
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
    CBrowseSamplesDlg samples(mainFrame_);
    samples.ShowModal();
}

void CSchedulerUIApp::ShowOptions() {
    COptionsSheet options(mainFrame_);
    options.DoModal();
}

void CSchedulerUIApp::OnAbout(wxCommandEvent&) {
    ShowAbout();
}

void CSchedulerUIApp::OnPrintSetup(wxCommandEvent&) {
    wxPageSetupDialogData data(GetPrintData());
    wxPageSetupDialog dialog(mainFrame_, &data);
    if (dialog.ShowModal() == wxID_OK) {
        GetPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
    }
}
