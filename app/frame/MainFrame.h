#pragma once

#include "app/frame/LiveWindows.h"
#include "app/frame/LoadingQueue.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <memory>

class wxGauge;
class wxThreadEvent;

// Larkwheel's main window: the menu bar, the "Standard" toolbar, the status bar that shows what is
// being loaded in the background, the document windows as tabs, and the places of the dockable
// panes ("Job Groups" and "Logs", which the job-scheduling front end adds). It turns the
// background threads' messages into status-bar texts, shows the error of a script run, and
// handles the global commands. Commands of the active script window reach its view first.
class CMainFrame : public wxDocParentFrameAny<wxAuiMDIParentFrame> {
public:
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMinimumHeight = 480;

    CMainFrame();
    ~CMainFrame() override;

    // Creates the window, its bars and panes. False (the window is gone again) when a step fails.
    bool Create(wxDocManager* manager);

    // Adds (on) or removes (off) one loading text of the status bar. UI thread.
    void SetLoadingStatus(const std::u16string& text, bool on);
    const LoadingQueue& GetLoadingQueue() const { return loading_; }
    bool IsProgressShown() const;

    wxAuiManager& GetPaneManager() { return panes_; }
    LiveWindows::Id GetLiveId() const { return live_ ? live_->GetId() : 0; }

    // The window placement and pane layout kept in the profile between runs.
    void SaveWorkspace();
    // Restores the pane layout (after the panes exist) and the window placement; false when no
    // placement was saved.
    bool RestoreWorkspace();

    // Stops what the front end runs for this window before the window goes.
    bool Destroy() override;

private:
    void CreateToolbar();
    void CreateStatusBarPanes();
    void PlaceProgress();

    void OnThreadMessage(wxThreadEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnStatusBarSize(wxSizeEvent& event);

    void OnNewLarkwheelFile(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnBrowseSamples(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnToggleStatusBar(wxCommandEvent& event);
    void OnTogglePane(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnWebPage(wxCommandEvent& event);
    void OnWindows(wxCommandEvent& event);
    void OnNextPane(wxCommandEvent& event);

    void OnUpdateStatusBar(wxUpdateUIEvent& event);
    void OnUpdatePane(wxUpdateUIEvent& event);
    void OnUpdateDisabled(wxUpdateUIEvent& event);

    wxAuiManager panes_;
    wxTimer timer_;
    wxGauge* progress_ = nullptr;
    LoadingQueue loading_;
    std::unique_ptr<LiveWindows::Registration> live_;
    bool attached_ = false; // the front end was attached to this window

    wxDECLARE_EVENT_TABLE();
};
