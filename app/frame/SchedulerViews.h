#pragma once

#include "app/frame/ChildFrame.h"
#include "scheduler_ui/views/JobsView.h"
#include "scheduler_ui/views/ScheduledJobsView.h"

#include <wx/docview.h>

#include <functional>

class JobCommands;

// Whether the program is closing (the main frame's exit), when a view's window closes.
using ProgramClosing = std::function<bool()>;

// The Scheduled Jobs and the Jobs windows as documents of the program (document templates 1 and
// 2): a document without data, a child frame whose caption bar names the view and which records in
// the per-user settings whether the user closed it, and a view that hosts the front end's window
// (CScheduledJobsView or CJobsView) and passes it the commands of the frame's menu and toolbar
// that it takes.

// The frame of a scheduler view. Its creation records the view as open; the user's close records
// it as closed, so that it stays closed at the next start. The program's own closing (its exit,
// View > "Jobs") records nothing.
class CSchedulerViewFrame : public CChildFrame {
public:
    using RecordOff = void (*)(bool off);
    CSchedulerViewFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* mainFrame,
                        const wxString& caption, RecordOff recordOff, ProgramClosing programClosing);

private:
    void OnClose(wxCloseEvent& event);

    RecordOff recordOff_;
    ProgramClosing programClosing_;
};

template <class Window>
class CSchedulerView : public wxView {
public:
    // The view's window is a tab of `mainFrame`; its commands run through `commands`.
    CSchedulerView(wxAuiMDIParentFrame* mainFrame, ProgramClosing programClosing, JobCommands& commands)
        : mainFrame_(mainFrame), programClosing_(std::move(programClosing)), commands_(commands) {}

    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    Window* GetWindow() const { return window_; }

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    wxAuiMDIParentFrame* mainFrame_;
    ProgramClosing programClosing_;
    JobCommands& commands_;
    Window* window_ = nullptr;
};

extern template class CSchedulerView<CScheduledJobsView>;
extern template class CSchedulerView<CJobsView>;
using CScheduledJobsDocView = CSchedulerView<CScheduledJobsView>;
using CJobsDocView = CSchedulerView<CJobsView>;

// Templates 1 and 2, registered with the manager, which owns them; their views are tabs of
// `mainFrame` and run their commands through `commands`.
wxDocTemplate* NewScheduledJobsTemplate(wxDocManager& manager, wxAuiMDIParentFrame* mainFrame,
                                        const ProgramClosing& programClosing, JobCommands& commands);
wxDocTemplate* NewJobsTemplate(wxDocManager& manager, wxAuiMDIParentFrame* mainFrame,
                               const ProgramClosing& programClosing, JobCommands& commands);

// The window of the open Scheduled Jobs or Jobs view among the manager's documents, or null.
CScheduledJobsView* FindScheduledJobsView(const wxDocManager& manager);
CJobsView* FindJobsView(const wxDocManager& manager);
