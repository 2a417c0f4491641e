#include "app/frame/MainFrame.h"

#include "app/editor/ScriptRunner.h"
#include "app/editor/SyntaxDoc.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/FrameMessages.h"
#include "app/frame/MainWindowTitle.h"
#include "app/frame/SchedulerViews.h"
#include "app/frame/WindowsDlg.h"
#include "app/resources/Images.h"
#include "app/resources/MainMenu.h"
#include "app/resources/ResourceIds.h"
#include "app/resources/Strings.h"
#include "data/SchedulerException.h"
#include "helpers/QuorvaneException.h"
#include "platform/settings/UserSettings.h"
#include "scheduler_ui/commands/JobCommands.h"
#include "scheduler_ui/commands/MenuLabels.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/panes/JobGroupsDockPane.h"
#include "scheduler_ui/panes/LogsPane.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/aui/auibar.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <charconv>

namespace {

using namespace Ids;

constexpr int kLoadingTimer = 1;
constexpr int kLoadingTextPane = 1;
constexpr int kProgressPane = 2;
constexpr int kTickMilliseconds = 200;
// The "Logs" pane's height at a first start: a few rows of its list above the tabs "All",
// "Errors" and "Warnings" (GTK's tabs and headers take more room than the Windows program's 100).
constexpr int kLogsPaneHeight = 160;
constexpr std::string_view kWorkspaceKey = "Software\\Larkwheel\\Larkwheel\\Workspace";

// The toolbar's buttons in order, with their tooltips; a 0 command is a separator. Images come
// from toolbar 129 in this order.
struct ToolbarButton {
    int command;
    const char* label;
};
constexpr ToolbarButton kToolbarButtons[] = {
    {kNewLarkwheelFile, "New Larkwheel File"},
    {kNewJob, "New Job"},
    {kNewJobGroup, "New Group"},
    {0, nullptr},
    {kOpen, "Open"},
    {kSave, "Save"},
    {0, nullptr},
    {kProperties, "Properties"},
    {kDelete, "Delete"},
    {0, nullptr},
    {kEditJobSyntax, MenuLabels::kEditJobSyntax},
    {kCheckJobSyntax, "Check Job Syntax"},
    {0, nullptr},
    {kRunJob, "Run Job"},
    {kCancelOccurrence, MenuLabels::kCancelOccurrence},
    {0, nullptr},
    {kRefresh, "Refresh"},
};

// Commands that a script window or a scheduler view serves, and those without a handler: disabled
// while nothing takes them.
constexpr int kDisabledUnlessServed[] = {kSave,
                                         kSaveAs,
                                         kPrint,
                                         kPrintPreview,
                                         kRunJob,
                                         kCheckJobSyntax,
                                         kMakeExe,
                                         kUndo,
                                         kCut,
                                         kCopy,
                                         kPaste,
                                         kRedo,
                                         kRedoMenu,
                                         kSelectAllMenu,
                                         kNewWindow,
                                         kScheduledJobProperties,
                                         kCancelOccurrence,
                                         kCustomizeToolbar};

// The panes the View menu shows and hides, by command.
const char* PaneNameOf(int command) {
    return command == kViewJobGroups ? "JobGroups" : "Logs";
}

std::string JoinNumbers(std::initializer_list<int> numbers) {
    std::string text;
    for (int number : numbers) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(number);
    }
    return text;
}

std::vector<int> SplitNumbers(const std::string& text) {
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find(',', start), text.size());
        int number = 0;
        auto [last, error] = std::from_chars(text.data() + start, text.data() + end, number);
        if (error != std::errc() || last != text.data() + end) {
            return {};
        }
        numbers.push_back(number);
        start = end + 1;
    }
    return numbers;
}

} // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocParentFrameAny<wxAuiMDIParentFrame>)
    EVT_TIMER(kLoadingTimer, CMainFrame::OnTimer)
    EVT_MENU(kNewJob, CMainFrame::OnJobGroupsCommand)
    EVT_MENU(kNewJobGroup, CMainFrame::OnJobGroupsCommand)
    EVT_MENU(kRefresh, CMainFrame::OnRefresh)
    EVT_MENU(kExit, CMainFrame::OnExit)
    EVT_MENU(kDelete, CMainFrame::OnJobGroupsCommand)
    EVT_MENU(kProperties, CMainFrame::OnJobGroupsCommand)
    EVT_MENU(kEditJobSyntax, CMainFrame::OnJobGroupsCommand)
    EVT_MENU(kViewStatusBar, CMainFrame::OnToggleStatusBar)
    EVT_MENU(kViewJobGroups, CMainFrame::OnTogglePane)
    EVT_MENU(kViewLogs, CMainFrame::OnTogglePane)
    EVT_MENU(kWindows, CMainFrame::OnWindows)
    EVT_MENU(kNextPane, CMainFrame::OnNextPane)
    EVT_MENU(kPreviousPane, CMainFrame::OnNextPane)
    EVT_UPDATE_UI(kDelete, CMainFrame::OnUpdateJobGroupsCommand)
    EVT_UPDATE_UI(kProperties, CMainFrame::OnUpdateJobGroupsCommand)
    EVT_UPDATE_UI(kEditJobSyntax, CMainFrame::OnUpdateJobGroupsCommand)
    EVT_UPDATE_UI(kRefresh, CMainFrame::OnUpdateRefresh)
    EVT_UPDATE_UI(kViewStatusBar, CMainFrame::OnUpdateStatusBar)
    EVT_UPDATE_UI(kViewJobGroups, CMainFrame::OnUpdatePane)
    EVT_UPDATE_UI(kViewLogs, CMainFrame::OnUpdatePane)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame() : timer_(this, kLoadingTimer) {}

CMainFrame::~CMainFrame() {
    panes_.UnInit();
}

bool CMainFrame::Create(wxDocManager* manager, JobCommands& commands) {
    commands_ = &commands;
    if (!wxDocParentFrameAny::Create(manager, nullptr, wxID_ANY, LoadResourceString(kStringAppName),
                                     wxDefaultPosition, wxSize(1000, 700))) {
        return false;
    }
    live_ = std::make_unique<LiveWindow>(this);
    SetIcons(ApplicationIcons());
    SetMinSize(wxSize(kMinimumWidth, kMinimumHeight));
    Bind(EVT_WINDOW_MESSAGE, &CMainFrame::OnWindowMessage, this);
    try {
        commands.Data().StartUpdaterThread(live_->Handle());
    } catch (const Scheduler::Exception& failure) {
        ShowWindowMessage(failure.message, Platform::MB_ICONERROR);
        Destroy();
        return false;
    }

    // The document windows: tabs on top, a close button on the active tab, the window list at the
    // right, tabs that can be moved.
    GetClientWindow()->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                          wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_CLOSE_ON_ACTIVE_TAB |
                                          wxAUI_NB_WINDOWLIST_BUTTON);
    SetWindowMenu(nullptr); // the Window menu is menu 128's own
    InstallMenuImages();
    wxMenuBar* menuBar = CreateMainMenuBar();
    SetMenuBar(menuBar);
    ShowMenuKeyTexts(menuBar);
    SetAcceleratorTable(CreateMainAccelerators());

    panes_.SetManagedWindow(this);
    panes_.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Documents").CenterPane().PaneBorder(false));
    CreateToolbar();
    CreateStatusBarPanes();
    if (!CreateSchedulerPanes()) {
        Destroy();
        return false;
    }
    panes_.Update();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    // The title follows the active document window: checked when the program has nothing else to
    // do, so that every way a window becomes active or goes (a tab chosen, closed, a view switched
    // off) is covered.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        ShowActiveChildTitle(this);
        event.Skip();
    });
    FollowTheChosenWindowWithTheKeyboard();
    for (int command : kDisabledUnlessServed) {
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateDisabled, this, command);
    }
    return true;
}

// A tab clicked (the chosen one or the one already shown) takes the keyboard itself, and a window
// switched to by a command or the Windows dialog is only shown: in both the keyboard goes to the
// window's editor or list, later, once the tabs are done with the click.
// The frame is the handlers' sink, so that the tabs' notifications while the frame is being
// destroyed find no handler of it.
void CMainFrame::FollowTheChosenWindowWithTheKeyboard() {
    GetClientWindow()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::OnWindowChosen, this);
    GetClientWindow()->Bind(wxEVT_CHILD_FOCUS, &CMainFrame::OnTabsFocused, this);
}

void CMainFrame::OnWindowChosen(wxAuiNotebookEvent& event) {
    FocusActiveWindowLater();
    event.Skip();
}

void CMainFrame::OnTabsFocused(wxChildFocusEvent& event) {
    if (dynamic_cast<wxAuiTabCtrl*>(event.GetWindow()) != nullptr) {
        FocusActiveWindowLater();
    }
    event.Skip();
}

void CMainFrame::FocusActiveWindowLater() {
    CallAfter([this] {
        if (auto* child = dynamic_cast<CChildFrame*>(GetActiveChild())) {
            child->FocusContent();
        }
    });
}

void CMainFrame::CreateToolbar() {
    auto* toolbar = new wxAuiToolBar(this, kToolbarStandard, wxDefaultPosition, wxDefaultSize,
                                     wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    toolbar->SetToolBitmapSize(wxSize(32, 32));
    std::vector<wxBitmap> images = LoadImageStrip(kToolbarImages, 32);
    size_t image = 0;
    for (const ToolbarButton& button : kToolbarButtons) {
        if (button.command == 0) {
            toolbar->AddSeparator();
            continue;
        }
        wxBitmap bitmap = image < images.size() ? images[image] : wxBitmap(32, 32);
        ++image;
        toolbar->AddTool(button.command, button.label, bitmap, button.label);
    }
    toolbar->Realize();
    panes_.AddPane(toolbar, wxAuiPaneInfo()
                                .Name("Standard")
                                .Caption(LoadResourceString(kStringToolbarStandard))
                                .ToolbarPane()
                                .Top()
                                .Gripper());
}

bool CMainFrame::CreateSchedulerPanes() {
    jobGroups_ = new CJobGroupsDockPane(*commands_);
    logs_ = new COutputWnd(commands_->Data());
    if (!jobGroups_->Create(this, kJobGroupsPane) || !logs_->Create(this, kLogsPane)) {
        return false;
    }
    panes_.AddPane(jobGroups_, wxAuiPaneInfo()
                                   .Name("JobGroups")
                                   .Caption("Job Groups")
                                   .Left()
                                   .BestSize(200, 200)
                                   .MinSize(100, 100)
                                   .Gripper()
                                   .CloseButton()
                                   .Floatable());
    panes_.AddPane(logs_, wxAuiPaneInfo()
                              .Name("Logs")
                              .Caption("Logs")
                              .Bottom()
                              .BestSize(100, kLogsPaneHeight)
                              .MinSize(100, kLogsPaneHeight)
                              .CloseButton()
                              .Floatable());
    SetPaneIcons();
    return true;
}

void CMainFrame::SetPaneIcons() {
    panes_.GetPane("JobGroups").Icon(LoadResourceBitmap(u"ICON", kJobGroupsPaneIcon));
    panes_.GetPane("Logs").Icon(LoadResourceBitmap(u"ICON", kLogsPaneIcon));
}

bool CMainFrame::IsPaneShown(const char* name) {
    wxAuiPaneInfo& pane = panes_.GetPane(name);
    return pane.IsOk() && pane.IsShown();
}

void CMainFrame::CreateStatusBarPanes() {
    wxStatusBar* bar = CreateStatusBar(4);
    const int widths[] = {-1, 150, 80, 50};
    const int styles[] = {wxSB_FLAT, wxSB_FLAT, wxSB_FLAT, wxSB_FLAT};
    bar->SetStatusWidths(4, widths);
    bar->SetStatusStyles(4, styles);
    bar->SetStatusText(LoadResourceString(kStringReady), 0);
    progress_ = new wxGauge(bar, wxID_ANY, LoadingQueue::kRange, wxDefaultPosition, wxDefaultSize,
                            wxGA_HORIZONTAL | wxGA_SMOOTH);
    progress_->Hide();
    bar->Bind(wxEVT_SIZE, &CMainFrame::OnStatusBarSize, this);
    SetStatusBarPane(0); // menu prompts go to the first pane
}

void CMainFrame::PlaceProgress() {
    wxStatusBar* bar = GetStatusBar();
    wxRect field;
    if (bar != nullptr && progress_ != nullptr && bar->GetFieldRect(kProgressPane, field)) {
        progress_->SetSize(field.Deflate(1));
    }
}

void CMainFrame::OnStatusBarSize(wxSizeEvent& event) {
    PlaceProgress();
    event.Skip();
}

bool CMainFrame::IsProgressShown() const {
    return progress_ != nullptr && progress_->IsShown();
}

void CMainFrame::SetLoadingStatus(const std::u16string& text, bool on) {
    wxStatusBar* bar = GetStatusBar();
    if (on) {
        if (loading_.Start(text)) {
            const int sunken[] = {wxSB_FLAT, wxSB_FLAT, wxSB_SUNKEN, wxSB_FLAT};
            bar->SetStatusStyles(4, sunken);
            progress_->SetValue(0);
            PlaceProgress();
            progress_->Show();
            timer_.Start(kTickMilliseconds);
        }
    } else if (loading_.End(text)) {
        timer_.Stop();
        progress_->Hide();
        const int flat[] = {wxSB_FLAT, wxSB_FLAT, wxSB_FLAT, wxSB_FLAT};
        bar->SetStatusStyles(4, flat);
    }
    bar->SetStatusText(ToWx(loading_.Loading() ? loading_.Front() : std::u16string()), kLoadingTextPane);
    bar->Update();
}

void CMainFrame::OnTimer(wxTimerEvent& event) {
    loading_.Tick();
    progress_->SetValue(loading_.Position());
    GetStatusBar()->SetStatusText(ToWx(loading_.Front()), kLoadingTextPane);
    GetStatusBar()->Update();
    event.Skip();
}

void CMainFrame::OnWindowMessage(wxThreadEvent& event) {
    const bool on = event.GetInt() != 0;
    switch (event.GetId()) {
    case WindowMessages::kUpdaterBusy:
        SetLoadingStatus(u"Loading Job Groups...", on);
        if (!on) {
            FollowJobNames();
        }
        break;
    case FrameMessages::kLoadingJobs:
        SetLoadingStatus(u"Loading Jobs...", on);
        break;
    case WindowMessages::kLoadingData:
        SetLoadingStatus(u"Loading Scheduled Jobs...", on);
        break;
    case WindowMessages::kLoadFailed:
        ReportLoadFailure(on);
        break;
    default:
        event.Skip();
    }
}

// A job window is titled with its job's name: after the jobs were loaded again (a job renamed in
// the Jobs view, or by another program on the same service), each job window takes its job's name
// as it now stands. A job that is gone leaves its window's title as it was.
void CMainFrame::FollowJobNames() {
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> updater = commands_->Data().GetUpdater();
    if (!updater || GetDocumentManager() == nullptr) {
        return;
    }
    for (wxDocument* document : GetDocumentManager()->GetDocumentsVector()) {
        auto* script = dynamic_cast<CLarkwheelSyntaxDoc*>(document);
        if (script == nullptr || !script->IsJobMode() || script->GetJobId().empty()) {
            continue;
        }
        std::optional<std::u16string> name = updater->FindJobName(script->GetJobId());
        if (name && ToWx(*name) != script->GetTitle()) {
            script->SetDocumentTitle(ToWx(*name));
        }
    }
}

void CMainFrame::ReportLoadFailure(bool failed) {
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> updater = commands_->Data().GetUpdater();
    const std::u16string failure = failed && updater ? updater->GetLoadFailure() : std::u16string();
    if (failure.empty()) {
        GetStatusBar()->SetStatusText(LoadResourceString(kStringReady), 0);
        return;
    }
    // The scheduler's data stopped coming (no service, as a rule): said where "Ready" stood, and
    // once in a box of the program that says what to start, rather than leaving the user before
    // empty lists.
    GetStatusBar()->SetStatusText(ToWx(failure), 0);
    ShowWindowMessage(failure +
                          u"\r\n\r\nStart the scheduler service, larkwheel-scheduler, and Larkwheel finds it "
                          u"by itself. From a source tree, scripts/run starts both.",
                      Platform::MB_ICONERROR);
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && ScriptRunner::RunningWorkers() > 0 &&
        ShowWindowMessage(u"A script is still running. Do you want to end Larkwheel and stop it?",
                          Platform::MB_YESNO | Platform::MB_ICONQUESTION | Platform::MB_DEFBUTTON2) !=
            Platform::IDYES) {
        event.Veto();
        return;
    }
    if (event.CanVeto() && !AskEveryModifiedDocument()) {
        event.Veto(); // nothing has closed: every window, view and pane stays as it was
        return;
    }
    // The program ends: every script still running stops here, before its open box goes with the
    // main window, so that the box ends the run instead of answering it.
    ScriptRunner::StopAll();
    SaveWorkspace();
    closing_ = true;
    event.Skip(); // the documents close next; those answered above close without a question
}

// Every modified document is asked, in the order of the documents, before anything closes: the
// documents would otherwise close one by one as they are asked, and a Cancel would find the
// windows before it already gone. Those whose changes the user gives up are marked unmodified
// only once every answer allowed the exit, so that they then close without asking again.
bool CMainFrame::AskEveryModifiedDocument() {
    std::vector<wxDocument*> givenUp;
    for (wxDocument* document : GetDocumentManager()->GetDocumentsVector()) {
        if (!document->IsModified()) {
            continue;
        }
        if (!document->OnSaveModified()) {
            return false; // Cancel, or a Save that did not happen
        }
        if (document->IsModified()) {
            givenUp.push_back(document);
        }
    }
    for (wxDocument* document : givenUp) {
        document->Modify(false);
    }
    return true;
}

bool CMainFrame::Destroy() {
    timer_.Stop();
    // What waits on the updater's event ends first: the panes' threads (the views' windows are
    // closed with their documents by now).
    for (wxWindow* pane : {static_cast<wxWindow*>(jobGroups_), static_cast<wxWindow*>(logs_)}) {
        if (pane != nullptr) {
            panes_.DetachPane(pane);
            pane->Destroy();
        }
    }
    jobGroups_ = nullptr;
    logs_ = nullptr;
    if (commands_ != nullptr) {
        commands_->Data().DestroyUpdater(); // no more loading messages from here on
    }
    live_.reset(); // posts to this window are dropped from now on
    return wxDocParentFrameAny::Destroy();
}

void CMainFrame::SaveWorkspace() {
    Platform::UserSettings store;
    store.Write(kWorkspaceKey, "Perspective",
                Platform::SettingValue::Text(panes_.SavePerspective().ToStdString()));
    wxRect placement = GetRect();
    store.Write(kWorkspaceKey, "WindowPlacement",
                Platform::SettingValue::Text(JoinNumbers(
                    {placement.x, placement.y, placement.width, placement.height, IsMaximized() ? 1 : 0})));
}

std::optional<CMainFrame::Placement> CMainFrame::SavedPlacement() {
    std::optional<Platform::SettingValue> placement =
        Platform::UserSettings().Read(kWorkspaceKey, "WindowPlacement");
    std::vector<int> numbers = placement && placement->type == Platform::SettingValue::Type::Text
                                   ? SplitNumbers(placement->text)
                                   : std::vector<int>();
    if (numbers.size() != 5 || numbers[2] < kMinimumWidth || numbers[3] < kMinimumHeight) {
        return std::nullopt;
    }
    return Placement{wxRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4] != 0};
}

bool CMainFrame::RestoreWorkspace() {
    Platform::UserSettings store;
    std::optional<Platform::SettingValue> perspective = store.Read(kWorkspaceKey, "Perspective");
    if (perspective && perspective->type == Platform::SettingValue::Type::Text) {
        panes_.LoadPerspective(wxString::FromUTF8(perspective->text), false);
        SetPaneIcons(); // a saved layout carries no icons
        panes_.Update();
    }
    std::optional<Placement> placement = SavedPlacement();
    if (!placement) {
        return false;
    }
    SetSize(placement->rect);
    Show();
    if (placement->maximized) {
        Maximize();
    }
    return true;
}

std::u16string CMainFrame::SelectedJobGroupId() {
    return jobGroups_ != nullptr ? jobGroups_->GetSelectedJobGroupIdIfShown() : std::u16string();
}

// New Job, New Group, Delete, Properties and Edit Job Syntax that no view took: on the pane's
// selection while the pane is shown (New Job and New Group at the top level otherwise).
void CMainFrame::OnJobGroupsCommand(wxCommandEvent& event) {
    if (jobGroups_ != nullptr) {
        jobGroups_->RunJobCommand(event.GetId());
    }
}

void CMainFrame::OnUpdateJobGroupsCommand(wxUpdateUIEvent& event) {
    if (jobGroups_ != nullptr) {
        jobGroups_->UpdateJobCommand(event);
    } else {
        event.Enable(false);
    }
}

void CMainFrame::OnRefresh(wxCommandEvent&) {
    if (CScheduledJobsView* view = FindScheduledJobsView(*GetDocumentManager())) {
        view->RequestRefresh();
    }
    if (CJobsView* view = FindJobsView(*GetDocumentManager())) {
        view->RequestRefresh();
    }
    if (jobGroups_ != nullptr && IsPaneShown("JobGroups")) {
        jobGroups_->GetTree()->RequestRefresh();
    }
}

void CMainFrame::OnUpdateRefresh(wxUpdateUIEvent& event) {
    event.Enable(FindScheduledJobsView(*GetDocumentManager()) != nullptr ||
                 FindJobsView(*GetDocumentManager()) != nullptr || IsPaneShown("JobGroups") ||
                 IsPaneShown("Logs"));
}

void CMainFrame::OnExit(wxCommandEvent&) {
    Close();
}

void CMainFrame::OnToggleStatusBar(wxCommandEvent&) {
    if (wxStatusBar* bar = GetStatusBar()) {
        bar->Show(!bar->IsShown());
        SendSizeEvent();
    }
}

void CMainFrame::OnUpdateStatusBar(wxUpdateUIEvent& event) {
    event.Check(GetStatusBar() != nullptr && GetStatusBar()->IsShown());
}

void CMainFrame::OnTogglePane(wxCommandEvent& event) {
    wxAuiPaneInfo& pane = panes_.GetPane(PaneNameOf(event.GetId()));
    if (pane.IsOk()) {
        pane.Show(!pane.IsShown());
        panes_.Update();
        if (pane.IsShown() && pane.window) {
            pane.window->SetFocus();
        }
    }
}

void CMainFrame::OnUpdatePane(wxUpdateUIEvent& event) {
    event.Enable(panes_.GetPane(PaneNameOf(event.GetId())).IsOk());
    event.Check(IsPaneShown(PaneNameOf(event.GetId())));
}

void CMainFrame::OnUpdateDisabled(wxUpdateUIEvent& event) {
    event.Enable(false);
}

void CMainFrame::OnWindows(wxCommandEvent&) {
    CWindowsDlg dialog(this);
    dialog.ShowModal();
}

void CMainFrame::OnNextPane(wxCommandEvent& event) {
    if (event.GetId() == kNextPane) {
        ActivateNext();
    } else {
        ActivatePrevious();
    }
}
