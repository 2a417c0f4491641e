#include "app/frame/MainFrame.h"

#include "app/application/SchedulerUIApp.h"
#include "app/application/SchedulerWindows.h"
#include "app/editor/ScriptRunner.h"
#include "app/frame/FileDialogs.h"
#include "app/frame/FrameMessages.h"
#include "app/frame/WindowsDlg.h"
#include "app/resources/Images.h"
#include "app/resources/MainMenu.h"
#include "app/resources/ResourceIds.h"
#include "app/resources/Strings.h"
#include "data/SchedulerException.h"
#include "helpers/QuorvaneException.h"
#include "platform/UserSettings.h"
#include "scheduler_ui/MessageBoxes.h"
#include "scheduler_ui/UiDataContext.h"
#include "scheduler_ui/WxText.h"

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
    {kNewGroup, "New Group"},
    {0, nullptr},
    {kOpen, "Open"},
    {kSave, "Save"},
    {0, nullptr},
    {kProperties, "Properties"},
    {kDelete, "Delete"},
    {0, nullptr},
    {kEditJobSyntax, "Edit Job Syntax"},
    {kCheckJobSyntax, "Check Job Syntax"},
    {0, nullptr},
    {kRunJob, "Run Job"},
    {kCancelOccurrence, "Cancel this particular occurrence"},
    {0, nullptr},
    {kRefresh, "Refresh"},
};

struct WebPage {
    int command;
    const char* address;
};
constexpr WebPage kWebPages[] = {
    {kHelpOnWeb, "https://larkwheel.example.org/help"},
    {kWebSite, "https://larkwheel.example.org/"},
    {kContactUs, "https://larkwheel.example.org/contact"},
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
                                         kEditJob,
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

// clang-format off
wxBEGIN_EVENT_TABLE(CMainFrame, wxDocParentFrameAny<wxAuiMDIParentFrame>)
    EVT_TIMER(kLoadingTimer, CMainFrame::OnTimer)
    EVT_MENU(kNewLarkwheelFile, CMainFrame::OnNewLarkwheelFile)
    EVT_MENU(kNewJob, CMainFrame::OnNewJob)
    EVT_MENU(kNewGroup, CMainFrame::OnNewGroup)
    EVT_MENU(kOpen, CMainFrame::OnOpen)
    EVT_MENU(kBrowseSamples, CMainFrame::OnBrowseSamples)
    EVT_MENU(kOptions, CMainFrame::OnOptions)
    EVT_MENU_RANGE(kRecentFileFirst, kRecentFileLast, CMainFrame::OnRecentFile)
    EVT_MENU(kRefresh, CMainFrame::OnRefresh)
    EVT_MENU(kExit, CMainFrame::OnExit)
    EVT_MENU(kDelete, CMainFrame::OnDelete)
    EVT_MENU(kProperties, CMainFrame::OnProperties)
    EVT_MENU(kEditJobSyntax, CMainFrame::OnEditJobSyntax)
    EVT_MENU(kViewScheduledJobs, CMainFrame::OnToggleView)
    EVT_MENU(kViewJobs, CMainFrame::OnToggleView)
    EVT_MENU(kViewStatusBar, CMainFrame::OnToggleStatusBar)
    EVT_MENU(kViewJobGroups, CMainFrame::OnTogglePane)
    EVT_MENU(kViewLogs, CMainFrame::OnTogglePane)
    EVT_MENU(kHelpContents, CMainFrame::OnHelpContents)
    EVT_MENU(kHelpOnWeb, CMainFrame::OnWebPage)
    EVT_MENU(kWebSite, CMainFrame::OnWebPage)
    EVT_MENU(kContactUs, CMainFrame::OnWebPage)
    EVT_MENU(kWindows, CMainFrame::OnWindows)
    EVT_MENU(kNextPane, CMainFrame::OnNextPane)
    EVT_MENU(kPreviousPane, CMainFrame::OnNextPane)
    EVT_UPDATE_UI(kDelete, CMainFrame::OnUpdateSelection)
    EVT_UPDATE_UI(kProperties, CMainFrame::OnUpdateSelection)
    EVT_UPDATE_UI(kEditJobSyntax, CMainFrame::OnUpdateSelection)
    EVT_UPDATE_UI(kRefresh, CMainFrame::OnUpdateRefresh)
    EVT_UPDATE_UI(kViewScheduledJobs, CMainFrame::OnUpdateView)
    EVT_UPDATE_UI(kViewJobs, CMainFrame::OnUpdateView)
    EVT_UPDATE_UI(kViewStatusBar, CMainFrame::OnUpdateStatusBar)
    EVT_UPDATE_UI(kViewJobGroups, CMainFrame::OnUpdatePane)
    EVT_UPDATE_UI(kViewLogs, CMainFrame::OnUpdatePane)
wxEND_EVENT_TABLE()
    // clang-format on

    CMainFrame::CMainFrame()
    : timer_(this, kLoadingTimer) {}

CMainFrame::~CMainFrame() {
    panes_.UnInit();
}

bool CMainFrame::Create(wxDocManager* manager) {
    if (!wxDocParentFrameAny::Create(manager, nullptr, wxID_ANY, LoadResourceString(kStringAppName),
                                     wxDefaultPosition, wxSize(1000, 700))) {
        return false;
    }
    live_ = std::make_unique<LiveWindow>(this);
    SetIcons(ApplicationIcons());
    SetMinSize(wxSize(kMinimumWidth, kMinimumHeight));
    Bind(EVT_WINDOW_MESSAGE, &CMainFrame::OnWindowMessage, this);
    try {
        UiDataContext::Instance().StartUpdaterThread(live_->Handle());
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
    wxMenuBar* menuBar = CreateMainMenuBar();
    SetMenuBar(menuBar);
    ShowMenuKeyTexts(menuBar);
    SetAcceleratorTable(CreateMainAccelerators());
    CSchedulerUIApp::Get().RecentFiles().UpdateMenu(FindRecentFileMenu(menuBar));

    panes_.SetManagedWindow(this);
    panes_.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Documents").CenterPane().PaneBorder(false));
    CreateToolbar();
    CreateStatusBarPanes();
    if (SchedulerWindows* windows = GetSchedulerWindows()) {
        try {
            windows->CreatePanes(*this);
        } catch (const Scheduler::Exception& failure) {
            ShowWindowMessage(failure.message, Platform::MB_ICONERROR);
            Destroy();
            return false;
        }
    }
    panes_.Update();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    for (int command : kDisabledUnlessServed) {
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateDisabled, this, command);
    }
    return true;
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
        break;
    case FrameMessages::kLoadingJobs:
        SetLoadingStatus(u"Loading Jobs...", on);
        break;
    case WindowMessages::kLoadingData:
        SetLoadingStatus(u"Loading Scheduled Jobs...", on);
        break;
    case FrameMessages::kScriptError: {
        std::shared_ptr<ScriptRunner> runner = ScriptRunner::TakePosted(event.GetExtraLong());
        ShowWindowMessage(runner ? runner->GetErrorText() : std::u16string(), Platform::MB_ICONERROR);
        break;
    }
    default:
        event.Skip();
    }
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && ScriptRunner::RunningWorkers() > 0 &&
        ShowWindowMessage(u"A script is still running. Do you want to end Larkwheel and stop it?",
                          Platform::MB_YESNO | Platform::MB_ICONQUESTION | Platform::MB_DEFBUTTON2) !=
            Platform::IDYES) {
        event.Veto();
        return;
    }
    SaveWorkspace();
    event.Skip(); // the documents close next, each asking about its changes
}

bool CMainFrame::Destroy() {
    timer_.Stop();
    UiDataContext::Instance().DestroyUpdater(); // no more loading messages from here on
    live_.reset();                              // posts to this window are dropped from now on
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

bool CMainFrame::RestoreWorkspace() {
    Platform::UserSettings store;
    std::optional<Platform::SettingValue> perspective = store.Read(kWorkspaceKey, "Perspective");
    if (perspective && perspective->type == Platform::SettingValue::Type::Text) {
        panes_.LoadPerspective(wxString::FromUTF8(perspective->text), true);
    }
    std::optional<Platform::SettingValue> placement = store.Read(kWorkspaceKey, "WindowPlacement");
    std::vector<int> numbers = placement && placement->type == Platform::SettingValue::Type::Text
                                   ? SplitNumbers(placement->text)
                                   : std::vector<int>();
    if (numbers.size() != 5 || numbers[2] < kMinimumWidth || numbers[3] < kMinimumHeight) {
        return false;
    }
    SetSize(numbers[0], numbers[1], numbers[2], numbers[3]);
    Show();
    if (numbers[4] != 0) {
        Maximize();
    }
    return true;
}

void CMainFrame::RunJobCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const Scheduler::Exception& failure) {
        ShowWindowMessage(failure.message, Platform::MB_ICONERROR);
    }
}

JobGroupsSelection* CMainFrame::VisibleJobGroups() {
    wxAuiPaneInfo& pane = panes_.GetPane("JobGroups");
    return pane.IsOk() && pane.IsShown() ? dynamic_cast<JobGroupsSelection*>(pane.window) : nullptr;
}

void CMainFrame::OnNewLarkwheelFile(wxCommandEvent&) {
    CSchedulerUIApp::Get().NewScript();
}

std::u16string CMainFrame::SelectedJobGroupId() {
    JobGroupsSelection* groups = VisibleJobGroups();
    return groups ? groups->GetSelectedJobGroupId() : std::u16string();
}

void CMainFrame::OnNewJob(wxCommandEvent&) {
    std::u16string group = SelectedJobGroupId();
    RunJobCommand([&] { UiDataContext::Instance().NewJob(group, u""); });
}

void CMainFrame::OnNewGroup(wxCommandEvent&) {
    std::u16string parent = SelectedJobGroupId();
    RunJobCommand([&] { UiDataContext::Instance().NewJobGroup(parent); });
}

void CMainFrame::OnOpen(wxCommandEvent&) {
    FileDialogRequest request;
    request.defaultExtension = u".larkwheel";
    request.filter = u"Larkwheel Files (*.larkwheel)|*.larkwheel|";
    if (std::optional<std::u16string> path = ChooseFile(request)) {
        CSchedulerUIApp::Get().OpenScriptFile(*path, -1);
    }
}

void CMainFrame::OnBrowseSamples(wxCommandEvent&) {
    CSchedulerUIApp::Get().ShowSamplesBrowser();
}

void CMainFrame::OnOptions(wxCommandEvent&) {
    CSchedulerUIApp::Get().ShowOptions();
}

void CMainFrame::OnRecentFile(wxCommandEvent& event) {
    CSchedulerUIApp::Get().OpenRecentFile(static_cast<size_t>(event.GetId() - kRecentFileFirst));
}

void CMainFrame::OnRefresh(wxCommandEvent&) {
    CSchedulerUIApp& app = CSchedulerUIApp::Get();
    for (wxView* view : {app.GetScheduledJobsView(), app.GetJobsView()}) {
        if (auto* refreshable = dynamic_cast<RefreshableView*>(view)) {
            refreshable->RequestRefresh();
        }
    }
    if (JobGroupsSelection* groups = VisibleJobGroups()) {
        groups->RequestRefresh();
    }
}

void CMainFrame::OnUpdateRefresh(wxUpdateUIEvent& event) {
    CSchedulerUIApp& app = CSchedulerUIApp::Get();
    const bool logsShown = panes_.GetPane("Logs").IsOk() && panes_.GetPane("Logs").IsShown();
    event.Enable(app.GetScheduledJobsView() != nullptr || app.GetJobsView() != nullptr ||
                 VisibleJobGroups() != nullptr || logsShown);
}

void CMainFrame::OnExit(wxCommandEvent&) {
    Close();
}

void CMainFrame::OnDelete(wxCommandEvent&) {
    JobGroupsSelection* groups = VisibleJobGroups();
    if (groups == nullptr) {
        return;
    }
    std::u16string job = groups->GetSelectedJobId();
    std::u16string group = groups->GetSelectedJobGroupId();
    if (!job.empty()) {
        RunJobCommand([&] { UiDataContext::Instance().DeleteJob(job); });
    } else if (!group.empty()) {
        RunJobCommand([&] { UiDataContext::Instance().DeleteJobGroup(group); });
    }
}

void CMainFrame::OnProperties(wxCommandEvent&) {
    JobGroupsSelection* groups = VisibleJobGroups();
    if (groups == nullptr) {
        return;
    }
    std::u16string job = groups->GetSelectedJobId();
    std::u16string group = groups->GetSelectedJobGroupId();
    if (!job.empty()) {
        RunJobCommand([&] { UiDataContext::Instance().ShowJobProperties(job); });
    } else if (!group.empty()) {
        RunJobCommand([&] { UiDataContext::Instance().EditJobGroup(group); });
    }
}

void CMainFrame::OnEditJobSyntax(wxCommandEvent&) {
    JobGroupsSelection* groups = VisibleJobGroups();
    std::u16string job = groups ? groups->GetSelectedJobId() : std::u16string();
    if (!job.empty()) {
        CSchedulerUIApp::Get().OpenJobSyntax(job);
    }
}

void CMainFrame::OnUpdateSelection(wxUpdateUIEvent& event) {
    JobGroupsSelection* groups = VisibleJobGroups();
    if (groups == nullptr || groups->Busy()) {
        event.Enable(false);
        return;
    }
    const bool job = !groups->GetSelectedJobId().empty();
    const bool group = !groups->GetSelectedJobGroupId().empty();
    event.Enable(event.GetId() == kEditJobSyntax ? job : job || group);
}

void CMainFrame::OnToggleView(wxCommandEvent& event) {
    CSchedulerUIApp& app = CSchedulerUIApp::Get();
    if (event.GetId() == kViewScheduledJobs) {
        if (app.GetScheduledJobsView() != nullptr) {
            app.CloseScheduledJobsView();
        } else {
            app.OpenScheduledJobsView();
        }
    } else if (app.GetJobsView() != nullptr) {
        app.CloseJobsView();
    } else {
        app.OpenJobsView();
    }
}

void CMainFrame::OnUpdateView(wxUpdateUIEvent& event) {
    CSchedulerUIApp& app = CSchedulerUIApp::Get();
    const bool scheduled = event.GetId() == kViewScheduledJobs;
    event.Enable(scheduled ? app.HasScheduledJobsView() : app.HasJobsView());
    event.Check((scheduled ? app.GetScheduledJobsView() : app.GetJobsView()) != nullptr);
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
    wxAuiPaneInfo& pane = panes_.GetPane(PaneNameOf(event.GetId()));
    event.Enable(pane.IsOk());
    event.Check(pane.IsOk() && pane.IsShown());
}

void CMainFrame::OnUpdateDisabled(wxUpdateUIEvent& event) {
    event.Enable(false);
}

void CMainFrame::OnHelpContents(wxCommandEvent&) {
    CSchedulerUIApp::Get().ShowHelpTopic(u"");
}

void CMainFrame::OnWebPage(wxCommandEvent& event) {
    for (const WebPage& page : kWebPages) {
        if (page.command == event.GetId()) {
            wxLaunchDefaultBrowser(page.address); // a failure is not reported
        }
    }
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
