#pragma once

#include "app/frame/LoadingQueue.h"
#include "wx_common/LiveWindows.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <memory>
#include <optional>

class CJobGroupsDockPane;
class JobCommands;
class COutputWnd;
class wxAuiNotebookEvent;
class wxChildFocusEvent;
class wxGauge;

// Larkwheel's main window: the menu bar, the "Standard" toolbar, the status bar that shows what is
// being loaded in the background, the document windows as tabs (scripts and the two scheduler
// views), and the dockable panes "Job Groups" and "Logs". It starts the job and group updater when
// it is created and stops it before it goes, turns the background threads' messages into
// status-bar texts, and handles the commands on its own windows (the application takes those of
// the program: opening scripts and the two views, the samples, the options, help). Commands of
// the active document window reach its view first; the commands on jobs and groups that no view
// takes act on the "Job Groups" pane's selection.
class CMainFrame : public wxDocParentFrameAny<wxAuiMDIParentFrame> {
public:
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMinimumHeight = 480;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window, its bars and panes and starts the updater of the commands' data context;
    // the panes run their commands through `commands`, which outlive the window. False (the window
    // is gone again) when a step fails; a failure of the updater or a pane is shown first.
    bool Create(wxDocManager* manager, JobCommands& commands);

    // Adds (on) or removes (off) one loading text of the status bar. UI thread.
    void SetLoadingStatus(const std::u16string& text, bool on);
    const LoadingQueue& GetLoadingQueue() const { return loading_; }
    bool IsProgressShown() const;

    wxAuiManager& GetPaneManager() { return panes_; }
    CJobGroupsDockPane* GetJobGroupsPane() const { return jobGroups_; }
    COutputWnd* GetLogsPane() const { return logs_; }
    // The group selected in the "Job Groups" pane while it is shown; "" otherwise (where new jobs
    // and groups go).
    std::u16string SelectedJobGroupId();
    // Whether the window is closing (the program's exit): the views' windows then close without
    // recording that the user closed them.
    bool IsClosing() const { return closing_; }
    // What other threads post this window's messages to.
    WindowHandle GetWindowHandle() const { return live_ ? live_->Handle() : 0; }

    // The window placement and pane layout kept in the profile between runs.
    void SaveWorkspace();
    struct Placement {
        wxRect rect;
        bool maximized;
    };
    // The placement the window gets at start (none saved, or one too small to use: none).
    static std::optional<Placement> SavedPlacement();
    // Restores the pane layout (after the panes exist) and the window placement; false when no
    // placement was saved.
    bool RestoreWorkspace();

    // Ends the panes, whose threads wait on the updater's event, then stops the updater, before
    // the window goes.
    bool Destroy() override;

private:
    void CreateToolbar();
    void FollowTheChosenWindowWithTheKeyboard();
    void OnWindowChosen(wxAuiNotebookEvent& event);
    void OnTabsFocused(wxChildFocusEvent& event);
    void FocusActiveWindowLater();
    void CreateStatusBarPanes();
    // The "Job Groups" pane on the left and the "Logs" pane at the bottom; false when one
    // cannot be made.
    bool CreateSchedulerPanes();
    void SetPaneIcons();
    void PlaceProgress();
    bool IsPaneShown(const char* name);

    void OnWindowMessage(wxThreadEvent& event);
    // Tells the user that the scheduler's data cannot be loaded (failed) or says "Ready" again.
    void ReportLoadFailure(bool failed);
    void FollowJobNames();
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    bool AskEveryModifiedDocument();
    void OnStatusBarSize(wxSizeEvent& event);

    void OnJobGroupsCommand(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnToggleStatusBar(wxCommandEvent& event);
    void OnTogglePane(wxCommandEvent& event);
    void OnWindows(wxCommandEvent& event);
    void OnNextPane(wxCommandEvent& event);

    void OnUpdateJobGroupsCommand(wxUpdateUIEvent& event);
    void OnUpdateRefresh(wxUpdateUIEvent& event);
    void OnUpdateStatusBar(wxUpdateUIEvent& event);
    void OnUpdatePane(wxUpdateUIEvent& event);
    void OnUpdateDisabled(wxUpdateUIEvent& event);

    JobCommands* commands_ = nullptr;
    wxAuiManager panes_;
    wxTimer timer_;
    wxGauge* progress_ = nullptr;
    LoadingQueue loading_;
    std::unique_ptr<LiveWindow> live_;
    CJobGroupsDockPane* jobGroups_ = nullptr;
    COutputWnd* logs_ = nullptr;
    bool closing_ = false;

    wxDECLARE_EVENT_TABLE();
};
