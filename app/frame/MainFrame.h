#pragma once

#include "app/frame/LoadingQueue.h"
#include "scheduler_ui/LiveWindows.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <memory>

class JobGroupsSelection;
class wxGauge;

// Larkwheel's main window: the menu bar, the "Standard" toolbar, the status bar that shows what is
// being loaded in the background, the document windows as tabs, and the dockable panes ("Job
// Groups" and "Logs", which the front end's windows add). It starts the job and group updater when
// it is created and stops it before it goes, turns the background threads' messages into
// status-bar texts, shows the error of a script run, and handles the global commands. Commands of
// the active script window reach its view first.
class CMainFrame : public wxDocParentFrameAny<wxAuiMDIParentFrame> {
public:
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMinimumHeight = 480;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window, its bars and panes and starts the updater. False (the window is gone
    // again) when a step fails; a failure of the updater or a pane is shown first.
    bool Create(wxDocManager* manager);

    // Adds (on) or removes (off) one loading text of the status bar. UI thread.
    void SetLoadingStatus(const std::u16string& text, bool on);
    const LoadingQueue& GetLoadingQueue() const { return loading_; }
    bool IsProgressShown() const;

    wxAuiManager& GetPaneManager() { return panes_; }
    // The group selected in the "Job Groups" pane while it is shown; "" otherwise (where new jobs
    // and groups go).
    std::u16string SelectedJobGroupId();
    // What other threads post this window's messages to.
    WindowHandle GetWindowHandle() const { return live_ ? live_->Handle() : 0; }

    // The window placement and pane layout kept in the profile between runs.
    void SaveWorkspace();
    // Restores the pane layout (after the panes exist) and the window placement; false when no
    // placement was saved.
    bool RestoreWorkspace();

    // Stops the updater before the window goes.
    bool Destroy() override;

private:
    void CreateToolbar();
    void CreateStatusBarPanes();
    void PlaceProgress();
    // The "Job Groups" pane while it is shown; null otherwise.
    JobGroupsSelection* VisibleJobGroups();
    // Runs a job command, showing a data-layer failure.
    void RunJobCommand(const std::function<void()>& command);

    void OnWindowMessage(wxThreadEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnStatusBarSize(wxSizeEvent& event);

    void OnNewLarkwheelFile(wxCommandEvent& event);
    void OnNewJob(wxCommandEvent& event);
    void OnNewGroup(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnBrowseSamples(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnEditJobSyntax(wxCommandEvent& event);
    void OnToggleView(wxCommandEvent& event);
    void OnToggleStatusBar(wxCommandEvent& event);
    void OnTogglePane(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnWebPage(wxCommandEvent& event);
    void OnWindows(wxCommandEvent& event);
    void OnNextPane(wxCommandEvent& event);

    void OnUpdateSelection(wxUpdateUIEvent& event);
    void OnUpdateRefresh(wxUpdateUIEvent& event);
    void OnUpdateView(wxUpdateUIEvent& event);
    void OnUpdateStatusBar(wxUpdateUIEvent& event);
    void OnUpdatePane(wxUpdateUIEvent& event);
    void OnUpdateDisabled(wxUpdateUIEvent& event);

    wxAuiManager panes_;
    wxTimer timer_;
    wxGauge* progress_ = nullptr;
    LoadingQueue loading_;
    std::unique_ptr<LiveWindow> live_;

    wxDECLARE_EVENT_TABLE();
};
