#include "app/editor/SyntaxEditView.h"

#include "app/editor/MakeExe.h"
#include "app/editor/MakeExeDialog.h"
#include "app/editor/RunningScripts.h"
#include "app/editor/ScriptFile.h"
#include "app/editor/ScriptPrintout.h"
#include "app/editor/ScriptRunner.h"
#include "app/editor/ScriptWindowContext.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/FileDialogs.h"
#include "app/frame/MainWindowTitle.h"
#include "app/resources/AppResources.h"
#include "app/resources/Images.h"
#include "app/resources/ResourceIds.h"
#include "app/settings/ProgramFolders.h"
#include "data/SchedulerException.h"
#include "data/db/Job.h"
#include "helpers/CodedException.h"
#include "helpers/Exception.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "scheduler_ui/commands/JobCommands.h"
#include "scheduler_ui/context/MissingJob.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/busyinfo.h>
#include <wx/printdlg.h>
#include <wx/settings.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>
#include <wx/weakref.h>

using namespace Ids;

namespace {

long& Untitled() {
    static long counter = 0;
    return counter;
}

wxFont EditorFont() {
    wxFont system = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    return wxFont(wxFontInfo(system.GetPointSize()).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
}

void ShowError(const std::u16string& message) {
    ShowWindowMessage(message, Platform::MB_ICONERROR);
}

DataManager::Database& MainDatabase(const ScriptWindowContext& context) {
    DataManager::Database* database =
        context.jobCommands != nullptr ? context.jobCommands->Data().GetMainDb() : nullptr;
    if (database == nullptr) {
        throw Scheduler::Exception(u"The scheduler's database is not connected.");
    }
    return *database;
}

// A run's error is shown while the main frame is there; one that ends after the frame is gone is
// dropped.
ScriptRunner::ErrorReport ShowRunErrorWhileThere(wxWindow* mainFrame) {
    return [frame = wxWeakRef<wxWindow>(mainFrame)](const std::u16string& errorText) {
        if (frame) {
            ShowWindowMessage(errorText, Platform::MB_ICONERROR);
        }
    };
}

// A script that could not be loaded is not the stored one: saving the window's text must not
// replace the file or the job's script it failed to read, so the window forgets where it came from
// and Save asks for a new target.
void ForgetTarget(CLarkwheelSyntaxDoc& document) {
    document.SetFilePath(u"");
    if (document.IsJobMode()) {
        document.SetJob(u"");
    }
}

// The print dialog and the preview window take the keyboard focus; when they are gone it goes back
// to the script, so that the frame's keys (Ctrl+P, Ctrl+N ...) work again without a click. Later,
// once the window that had the focus is gone and the main window is active again.
void FocusEditorAfterPrinting(const wxWeakRef<wxWindow>& editor) {
    wxTheApp->CallAfter([editor] {
        if (editor) {
            wxGetTopLevelParent(editor)->Raise();
            editor->SetFocus();
        }
    });
}

} // namespace

wxIMPLEMENT_CLASS(CLarkwheelSyntaxEditView, wxView);

wxBEGIN_EVENT_TABLE(CLarkwheelSyntaxEditView, wxView)
    EVT_MENU(kSave, CLarkwheelSyntaxEditView::OnSave)
    EVT_MENU(kSaveAs, CLarkwheelSyntaxEditView::OnSaveAs)
    EVT_MENU(kCheckJobSyntax, CLarkwheelSyntaxEditView::OnCheckSyntax)
    EVT_MENU(kRunJob, CLarkwheelSyntaxEditView::OnRun)
    EVT_MENU(kMakeExe, CLarkwheelSyntaxEditView::OnMakeExe)
    EVT_MENU(kHelp, CLarkwheelSyntaxEditView::OnHelp)
    EVT_MENU(kPrint, CLarkwheelSyntaxEditView::OnPrint)
    EVT_MENU(kPrintDirect, CLarkwheelSyntaxEditView::OnPrint)
    EVT_MENU(kPrintPreview, CLarkwheelSyntaxEditView::OnPrintPreview)
    EVT_MENU(kNewWindow, CLarkwheelSyntaxEditView::OnNewWindow)
    EVT_MENU(kUndo, CLarkwheelSyntaxEditView::OnEditCommand)
    EVT_MENU(kRedo, CLarkwheelSyntaxEditView::OnEditCommand)
    EVT_MENU(kCut, CLarkwheelSyntaxEditView::OnEditCommand)
    EVT_MENU(kCopy, CLarkwheelSyntaxEditView::OnEditCommand)
    EVT_MENU(kPaste, CLarkwheelSyntaxEditView::OnEditCommand)
    EVT_UPDATE_UI(kSave, CLarkwheelSyntaxEditView::OnUpdateSave)
    EVT_UPDATE_UI(kRunJob, CLarkwheelSyntaxEditView::OnUpdateRun)
    EVT_UPDATE_UI(kSaveAs, CLarkwheelSyntaxEditView::OnUpdateEnabled)
    EVT_UPDATE_UI(kCheckJobSyntax, CLarkwheelSyntaxEditView::OnUpdateEnabled)
    EVT_UPDATE_UI(kMakeExe, CLarkwheelSyntaxEditView::OnUpdateEnabled)
    EVT_UPDATE_UI(kPrint, CLarkwheelSyntaxEditView::OnUpdateEnabled)
    EVT_UPDATE_UI(kPrintPreview, CLarkwheelSyntaxEditView::OnUpdateEnabled)
    EVT_UPDATE_UI(kNewWindow, CLarkwheelSyntaxEditView::OnUpdateEnabled)
    EVT_UPDATE_UI(kUndo, CLarkwheelSyntaxEditView::OnUpdateEditCommand)
    EVT_UPDATE_UI(kRedo, CLarkwheelSyntaxEditView::OnUpdateEditCommand)
    EVT_UPDATE_UI(kCut, CLarkwheelSyntaxEditView::OnUpdateEditCommand)
    EVT_UPDATE_UI(kCopy, CLarkwheelSyntaxEditView::OnUpdateEditCommand)
    EVT_UPDATE_UI(kPaste, CLarkwheelSyntaxEditView::OnUpdateEditCommand)
wxEND_EVENT_TABLE()

CLarkwheelSyntaxEditView::CLarkwheelSyntaxEditView(const ScriptWindowContext& context) : context_(context) {}

CLarkwheelSyntaxEditView::~CLarkwheelSyntaxEditView() = default;

long CLarkwheelSyntaxEditView::UntitledCounter() {
    return Untitled();
}

CLarkwheelSyntaxDoc* CLarkwheelSyntaxEditView::GetSyntaxDoc() const {
    return static_cast<CLarkwheelSyntaxDoc*>(GetDocument());
}

CJobFrame* CLarkwheelSyntaxEditView::GetJobFrame() const {
    return static_cast<CJobFrame*>(GetFrame());
}

bool CLarkwheelSyntaxEditView::OnCreate(wxDocument* document, long) {
    if (context_.mainFrame == nullptr) {
        return false;
    }
    // All windows of a document run its script through one runner, so it runs once at a time.
    auto* syntaxDoc = static_cast<CLarkwheelSyntaxDoc*>(document);
    if (!syntaxDoc->GetRunner()) {
        syntaxDoc->SetRunner(context_.runningScripts != nullptr
                                 ? context_.runningScripts->RunnerFor(syntaxDoc->RunKey())
                                 : ScriptRunner::Create());
    }
    runner_ = syntaxDoc->GetRunner();
    auto* frame = new CJobFrame(document, this, context_.mainFrame, document->GetUserReadableName());
    SetFrame(frame);
    ctrl_ = new CLarkwheelSyntaxEditCtrl(frame, wxID_ANY, wxBORDER_NONE);
    frame->SetContent(ctrl_);

    ctrl_->SetEditorFont(EditorFont());
    ctrl_->ShowLineNumbers(true);
    ctrl_->EnableOutlining(true); // the outline margin; the outline itself runs from the first update
    std::vector<wxBitmap> images = LoadImageStrip(kMemberListImages, 16);
    if (images.size() >= 2) {
        ctrl_->SetMemberListImages(images[CLarkwheelSyntaxEditCtrl::kFunctionImage],
                                   images[CLarkwheelSyntaxEditCtrl::kPropertyImage]);
    }
    // The window says while its script runs (the program stays usable meanwhile); checked when the
    // program has nothing else to do, which the end of a run brings about.
    frame->Bind(wxEVT_IDLE, [frame, runner = runner_](wxIdleEvent& event) {
        frame->ShowScriptRunning(runner->IsRunning());
        event.Skip();
    });
    // The view is the handlers' sink: the control goes later than the view (with its frame, which
    // is destroyed after the view is deleted), and the text another window shares with it still
    // sends save-point notifications meanwhile, which must find no handler of the deleted view.
    ctrl_->Bind(wxEVT_STC_SAVEPOINTREACHED, &CLarkwheelSyntaxEditView::OnSavePointChange, this);
    ctrl_->Bind(wxEVT_STC_SAVEPOINTLEFT, &CLarkwheelSyntaxEditView::OnSavePointChange, this);

    // A second window on a document shares the text of the first. Each control holds its own
    // reference to the shared text (taken by SetDocPointer), so the text lives until the last
    // window of the document goes, whichever window that is.
    for (wxView* other : document->GetViewsVector()) {
        auto* editView = dynamic_cast<CLarkwheelSyntaxEditView*>(other);
        if (editView != nullptr && editView != this && editView->ctrl_ != nullptr) {
            ctrl_->SetDocPointer(editView->ctrl_->GetDocPointer());
            sharesText_ = true;
            break;
        }
    }
    return true;
}

void CLarkwheelSyntaxEditView::OnInitialUpdate() {
    if (std::optional<std::string_view> definition = AppResources::Find(u"XML", kLanguageDefinition)) {
        ctrl_->LoadXmlSettings(Utf8ToWide(*definition));
    }
    ctrl_->EnableMemberLists(true);
    ctrl_->UpdateOutlineAndColours();
    if (!sharesText_) {
        LoadText();
    }
    OnChangeFilename();
}

void CLarkwheelSyntaxEditView::LoadText() {
    CLarkwheelSyntaxDoc* document = GetSyntaxDoc();
    try {
        if (document->IsJobMode()) {
            if (document->GetJobId().empty()) {
                return;
            }
            const Scheduler::Db::Job job = NamingAMissingJob(LastKnownJobName(document->GetJobId()), [&] {
                return Scheduler::Db::Job(document->GetJobId(), MainDatabase(context_));
            });
            ctrl_->SetScriptText(job.GetJobLarkwheelSource());
            document->SetStoredScript(job.GetJobLarkwheelSource());
            document->SetDocumentTitle(ToWx(job.GetJobName()));
            return;
        }
        document->SetDocumentTitle(wxString::Format("Untitled%ld", ++Untitled()));
        if (!document->GetFilePath().empty()) {
            LoadedScriptFile loaded = LoadScriptFile(document->GetFilePath());
            ctrl_->SetScriptText(loaded.text);
            document->SetFileState(loaded.stamp, loaded.lossOnSave);
            document->SetDocumentTitle(ToWx(Larkwheel::Helper::GetFileName(document->GetFilePath())));
        } else if (!document->GetInitialText().empty()) {
            ctrl_->SetScriptText(document->GetInitialText());
        }
        ctrl_->SetSavePoint();
    } catch (const Larkwheel::Helper::CodedException& failure) { // the file's, the job's or the channel's
        ShowError(failure.message);
        ForgetTarget(*document);
    }
}

bool CLarkwheelSyntaxEditView::OnClose(bool deleteWindow) {
    ctrl_->HideCallTip();
    // The document closes (and asks about its changes) with its last window: while another window
    // shows its text, this one goes alone and the changes stay in the document.
    if (!HasOtherWindow() && !wxView::OnClose(deleteWindow)) {
        return false;
    }
    // The next active window, if any, shows its own name when it is activated.
    ShowMainWindowTitle(context_.mainFrame, wxString(), false);
    return true;
}

bool CLarkwheelSyntaxEditView::HasOtherWindow() const {
    for (wxView* other : GetDocument()->GetViewsVector()) {
        if (other != this && dynamic_cast<CLarkwheelSyntaxEditView*>(other) != nullptr) {
            return true;
        }
    }
    return false;
}

// The window's title is the document's, with "*" while the text has unsaved changes.
void CLarkwheelSyntaxEditView::OnChangeFilename() {
    wxDocument* document = GetDocument();
    CJobFrame* frame = GetJobFrame();
    if (document == nullptr || frame == nullptr || ctrl_ == nullptr) {
        return;
    }
    wxString label = document->GetUserReadableName();
    if (ctrl_->GetModify()) {
        label += "*";
    }
    frame->SetTitle(label);
    if (GetDocumentManager() != nullptr && GetDocumentManager()->GetCurrentView() == this) {
        ShowTitleInMainWindow();
    }
}

void CLarkwheelSyntaxEditView::OnSavePointChange(wxStyledTextEvent&) {
    OnChangeFilename();
}

void CLarkwheelSyntaxEditView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) {
    wxView::OnActivateView(activate, activeView, deactiveView);
    if (activate) {
        ShowTitleInMainWindow();
    }
}

void CLarkwheelSyntaxEditView::ShowTitleInMainWindow() {
    if (GetDocument() != nullptr && ctrl_ != nullptr) {
        ShowMainWindowTitle(context_.mainFrame, GetDocument()->GetUserReadableName(), ctrl_->GetModify());
    }
}

// Save, by the menu, the toolbar or Ctrl+S, does nothing while there is nothing to save, as its
// disabled button says.
void CLarkwheelSyntaxEditView::OnSave(wxCommandEvent&) {
    if (ctrl_->GetModify()) {
        SaveScript();
    }
}

bool CLarkwheelSyntaxEditView::SaveScript() {
    return Save(SaveKind::Save);
}

void CLarkwheelSyntaxEditView::SaveScriptAs() {
    Save(SaveKind::SaveAs);
}

bool CLarkwheelSyntaxEditView::Save(SaveKind kind) {
    wxBusyCursor wait;
    CLarkwheelSyntaxDoc* document = GetSyntaxDoc();
    try {
        if (document->IsJobMode()) {
            return SaveToJob(kind == SaveKind::SaveAs || document->GetJobId().empty());
        }
        return SaveToFile(kind == SaveKind::SaveAs || document->GetFilePath().empty());
    } catch (const Larkwheel::Helper::CodedException& failure) { // the file's, the job's or the channel's
        ShowError(failure.message);
    }
    return false;
}

bool CLarkwheelSyntaxEditView::SaveToFile(bool askForName) {
    CLarkwheelSyntaxDoc* document = GetSyntaxDoc();
    std::u16string path = document->GetFilePath();
    if (askForName) {
        FileDialogRequest request;
        request.save = true;
        request.defaultExtension = u".larkwheel";
        request.initialName = FromWx(document->GetTitle());
        request.filter = u"Larkwheel Files (*.larkwheel)|*.larkwheel|";
        std::optional<std::u16string> chosen = ChooseFile(request);
        if (!chosen) {
            return false;
        }
        // Save As onto the window's own file is a Save: it asks the same questions.
        if (IsOwnFile(*chosen) && !MayWriteOver(*chosen)) {
            return false;
        }
        path = *chosen;
    } else if (!MayWriteOver(path)) {
        return false;
    }
    Platform::FileStamp written = WriteScriptFile(path, ctrl_->GetScriptText());
    document->SetFilePath(path);
    document->SetFileState(written, u"");
    document->SetDocumentTitle(ToWx(Larkwheel::Helper::GetFileName(path)));
    MarkSaved();
    if (askForName && context_.addRecentFile) {
        context_.addRecentFile(path);
    }
    return true;
}

// The document's file, by its name or as the file it loaded or last saved (the same file reached
// by another name, a link or another spelling of the folder).
bool CLarkwheelSyntaxEditView::IsOwnFile(const std::u16string& path) const {
    const CLarkwheelSyntaxDoc* document = GetSyntaxDoc();
    if (document->GetFilePath().empty()) {
        return false;
    }
    if (path == document->GetFilePath()) {
        return true;
    }
    const Platform::FileStamp own = document->GetFileStamp();
    const Platform::FileStamp chosen = Platform::StampOfFile(WideToUtf8(path));
    return own.exists && chosen.exists && own.device == chosen.device && own.inode == chosen.inode;
}

// Save writes over the document's file only as the document loaded or last saved it: a file
// changed on disk since (by another program, or by another window on the same file), or one whose
// bytes the loaded text cannot give back, is written only when the user says so. No keeps the file
// as it is and the window modified.
bool CLarkwheelSyntaxEditView::MayWriteOver(const std::u16string& path) {
    CLarkwheelSyntaxDoc* document = GetSyntaxDoc();
    const std::u16string name = Larkwheel::Helper::GetFileName(path);
    constexpr uint32_t kQuestion = Platform::MB_YESNO | Platform::MB_ICONWARNING | Platform::MB_DEFBUTTON2;
    if (!document->GetLossOnSave().empty() &&
        ShowWindowMessage(u"Saving changes the file '" + name + u"' beyond your edits: " +
                              document->GetLossOnSave() + u".\n\nDo you want to save it anyway?",
                          kQuestion) != Platform::IDYES) {
        return false;
    }
    const Platform::FileStamp now = Platform::StampOfFile(WideToUtf8(path));
    if (now.exists && now != document->GetFileStamp() &&
        ShowWindowMessage(u"The file '" + name +
                              u"' has been changed on disk since it was loaded or saved in this window."
                              u"\n\nDo you want to overwrite it with the text of this window?",
                          kQuestion) != Platform::IDYES) {
        return false;
    }
    return true;
}

// Save writes over the job's script only as the document loaded or last saved it: a script stored
// since by another window or another program on the same service is written over only when the
// user says so. No keeps the stored job as it is and the window modified.
bool CLarkwheelSyntaxEditView::MayWriteOverJob(const Scheduler::Db::Job& job) {
    return job.GetJobLarkwheelSource() == GetSyntaxDoc()->GetStoredScript() ||
           ShowWindowMessage(u"The script of the job '" + job.GetJobName() +
                                 u"' has been changed since it was loaded or saved in this window."
                                 u"\n\nDo you want to overwrite it with the text of this window?",
                             Platform::MB_YESNO | Platform::MB_ICONWARNING | Platform::MB_DEFBUTTON2) ==
               Platform::IDYES;
}

// The window's job as it is stored now. A job deleted since the window loaded it is named in the
// message, by the name the window shows: the data layer's "Job not found." names none.
Scheduler::Db::Job CLarkwheelSyntaxEditView::LoadOwnJob() {
    try {
        return Scheduler::Db::Job(GetSyntaxDoc()->GetJobId(), MainDatabase(context_));
    } catch (const Scheduler::Exception& failure) {
        if (failure.code != Scheduler::Exception::kInvalidRow) {
            throw;
        }
        throw Scheduler::Exception(failure.code, MissingJobMessage(FromWx(GetSyntaxDoc()->GetTitle())) +
                                                     u" Save As saves the script as a new job.");
    }
}

std::optional<std::u16string> CLarkwheelSyntaxEditView::LastKnownJobName(const std::u16string& jobId) const {
    return context_.jobCommands != nullptr ? ::LastKnownJobName(context_.jobCommands->Data(), jobId)
                                           : std::nullopt;
}

bool CLarkwheelSyntaxEditView::SaveToJob(bool newJob) {
    CLarkwheelSyntaxDoc* document = GetSyntaxDoc();
    if (!newJob) {
        Scheduler::Db::Job job = LoadOwnJob();
        if (!MayWriteOverJob(job)) {
            return false;
        }
        job.SetJobLarkwheelSource(ctrl_->GetScriptText());
        job.Save(MainDatabase(context_));
        document->SetStoredScript(job.GetJobLarkwheelSource());
        MarkSaved();
        return true;
    }
    std::u16string group = context_.groupForNewJobs ? context_.groupForNewJobs() : std::u16string();
    std::u16string jobId = context_.jobCommands->NewJob(group, ctrl_->GetScriptText());
    if (jobId.empty()) {
        return false; // the job's properties were cancelled
    }
    MarkSaved();
    Scheduler::Db::Job job(jobId, MainDatabase(context_));
    document->SetJob(jobId);
    document->SetStoredScript(job.GetJobLarkwheelSource());
    document->SetDocumentTitle(ToWx(job.GetJobName()));
    return true;
}

void CLarkwheelSyntaxEditView::MarkSaved() {
    ctrl_->SetSavePoint();
    GetSyntaxDoc()->Modify(false);
    if (context_.documentSaved) {
        context_.documentSaved();
    }
}

void CLarkwheelSyntaxEditView::CheckSyntax() {
    try {
        Larkwheel::LarkwheelParser parser;
        parser.Parse(ctrl_->GetScriptText());
        ShowWindowMessage(u"There are no errors in the Larkwheel script.", Platform::MB_ICONINFORMATION);
    } catch (const Larkwheel::Helper::Exception& failure) {
        ShowError(failure.message);
    }
}

void CLarkwheelSyntaxEditView::RunScript() {
    try {
        // The same file or job run from a document opened beside the one that runs it.
        if (!runner_->IsRunning() && RunOfTheScriptGoesOn()) {
            throw Larkwheel::Helper::Exception(u"Another script is already running.");
        }
        runner_->Start(ctrl_->GetScriptText(), ShowRunErrorWhileThere(context_.mainFrame));
        if (context_.runningScripts != nullptr) {
            context_.runningScripts->Started(GetSyntaxDoc()->RunKey(), runner_);
        }
    } catch (const Larkwheel::Helper::Exception& failure) {
        ShowError(failure.message);
    }
}

void CLarkwheelSyntaxEditView::MakeExe() {
    try {
        const std::u16string script = ctrl_->GetScriptText();
        Larkwheel::LarkwheelParser parser;
        parser.Parse(script);
        std::optional<std::u16string> path =
            ChooseFile(MakeExeDialogRequest(FromWx(GetDocument()->GetTitle())));
        if (!path) {
            return;
        }
        wxBusyCursor wait;
        MakeExeReport report = MakeExecutable(script, parser.GetDependencyDlls(), ApplicationFolder(), *path);
        ShowWindowMessage(report.text, report.icon);
    } catch (const Larkwheel::Helper::Exception& failure) {
        ShowError(failure.message);
    }
}

void CLarkwheelSyntaxEditView::ShowHelp() {
    if (context_.showHelpTopic) {
        context_.showHelpTopic(ctrl_->GetHelpTopic());
    }
}

#if wxUSE_PRINTING_ARCHITECTURE
wxPrintout* CLarkwheelSyntaxEditView::OnCreatePrintout() {
    return new ScriptPrintout(ctrl_, GetDocument()->GetTitle(), EditorFont());
}
#endif

void CLarkwheelSyntaxEditView::OnPrint(wxCommandEvent&) {
    wxPrintDialogData data(*context_.printData);
    wxPrinter printer(&data);
    std::unique_ptr<wxPrintout> printout(OnCreatePrintout());
    const bool printed = printer.Print(GetFrame(), printout.get(), true);
    FocusEditorAfterPrinting(ctrl_);
    if (printed) {
        *context_.printData = printer.GetPrintDialogData().GetPrintData();
    } else if (wxPrinter::GetLastError() == wxPRINTER_ERROR) {
        ShowError(u"The script could not be printed.");
    }
}

void CLarkwheelSyntaxEditView::OnPrintPreview(wxCommandEvent&) {
    wxPrintDialogData data(*context_.printData);
    auto* preview = new wxPrintPreview(OnCreatePrintout(), OnCreatePrintout(), &data);
    if (!preview->IsOk()) {
        delete preview;
        ShowError(u"There is no printer to show the pages for.");
        return;
    }
    auto* frame =
        new wxPreviewFrame(preview, context_.mainFrame, "Print Preview - " + GetDocument()->GetTitle(),
                           wxDefaultPosition, wxSize(800, 700));
    frame->Bind(wxEVT_CLOSE_WINDOW, [editor = wxWeakRef<wxWindow>(ctrl_)](wxCloseEvent& event) {
        event.Skip(); // the preview frame closes itself
        FocusEditorAfterPrinting(editor);
    });
    frame->Initialize();
    frame->Show();
}

void CLarkwheelSyntaxEditView::OnNewWindow(wxCommandEvent&) {
    wxDocument* document = GetDocument();
    auto* view =
        dynamic_cast<CLarkwheelSyntaxEditView*>(document->GetDocumentTemplate()->CreateView(document));
    if (view != nullptr) {
        view->OnInitialUpdate();
        ShowNewDocumentWindow(view, view->GetEditCtrl());
    }
}

void CLarkwheelSyntaxEditView::OnEditCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kUndo:
        ctrl_->Undo();
        break;
    case kRedo:
        ctrl_->Redo();
        break;
    case kCut:
        ctrl_->Cut();
        break;
    case kCopy:
        ctrl_->Copy();
        break;
    case kPaste:
        ctrl_->Paste();
        break;
    default:
        event.Skip();
    }
}

void CLarkwheelSyntaxEditView::OnUpdateSave(wxUpdateUIEvent& event) {
    event.Enable(ctrl_->GetModify());
}

void CLarkwheelSyntaxEditView::OnUpdateRun(wxUpdateUIEvent& event) {
    event.Enable(!runner_->IsRunning() && !RunOfTheScriptGoesOn());
}

bool CLarkwheelSyntaxEditView::RunOfTheScriptGoesOn() const {
    return context_.runningScripts != nullptr && context_.runningScripts->IsRunning(GetSyntaxDoc()->RunKey());
}

void CLarkwheelSyntaxEditView::OnUpdateEnabled(wxUpdateUIEvent& event) {
    event.Enable(true);
}

void CLarkwheelSyntaxEditView::OnUpdateEditCommand(wxUpdateUIEvent& event) {
    switch (event.GetId()) {
    case kUndo:
        event.Enable(ctrl_->CanUndo());
        break;
    case kRedo:
        event.Enable(ctrl_->CanRedo());
        break;
    case kCut:
    case kCopy:
        event.Enable(ctrl_->GetSelectionStart() != ctrl_->GetSelectionEnd());
        break;
    case kPaste:
        event.Enable(ctrl_->CanPaste());
        break;
    default:
        event.Skip();
    }
}
