/*
 * Builds the two scheduler views' document templates, frames and views from one set of templates,
 * with ViewKind giving each window type its caption and its settings setter. A template's factory
 * makes a CSchedulerView, whose OnCreate makes the child frame and then the hosted window. The
 * frame records the view as open when it is made and as closed when the user closes it. Commands
 * reaching the view go to its window first and pass on when the window does not take them.
 */
#include "app/frame/SchedulerViews.h"

#include "app/frame/ViewTemplate.h"
#include "app/settings/RegistrySettings.h"

namespace {

// What tells the two windows apart.
template <class Window>
struct ViewKind;

template <>
struct ViewKind<CScheduledJobsView> {
    static constexpr const char* kCaption = "Scheduled Jobs";
    static void RecordOff(bool off) { RegistrySettings::Instance().SetScheduledJobsViewOff(off); }
};

template <>
struct ViewKind<CJobsView> {
    static constexpr const char* kCaption = "Jobs";
    static void RecordOff(bool off) { RegistrySettings::Instance().SetJobsViewOff(off); }
};

template <class Window>
wxDocTemplate* NewSchedulerViewTemplate(wxDocManager& manager, wxAuiMDIParentFrame* mainFrame,
                                        const ProgramClosing& programClosing, JobCommands& commands) {
    // mainFrame and programClosing are copied into the factory, but commands is held by reference,
    // so it must outlive the template.
    return new ViewTemplate(manager, ViewKind<Window>::kCaption, nullptr, [=, &commands] {
        return new CSchedulerView<Window>(mainFrame, programClosing, commands);
    });
}

template <class Window>
Window* FindSchedulerWindow(const wxDocManager& manager) {
    for (wxDocument* document : manager.GetDocumentsVector()) {
        // Only each document's first view is checked, and the first match ends the search with its
        // window as it stands.
        if (auto* view = dynamic_cast<CSchedulerView<Window>*>(document->GetFirstView())) {
            return view->GetWindow();
        }
    }
    return nullptr;
}

} // namespace

CSchedulerViewFrame::CSchedulerViewFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* mainFrame,
                                         const wxString& caption, RecordOff recordOff,
                                         ProgramClosing programClosing)
    : CChildFrame(document, view, mainFrame, caption), recordOff_(recordOff),
      programClosing_(std::move(programClosing)) {
    SetCaptionText(caption);
    // Making the frame records the view as open, which clears an earlier "off" when the user
    // reopens it.
    recordOff_(false);
    Bind(wxEVT_CLOSE_WINDOW, &CSchedulerViewFrame::OnClose, this);
}

void CSchedulerViewFrame::OnClose(wxCloseEvent& event) {
    // An empty programClosing counts as "not closing", so every close is then recorded as the
    // user's.
    if (!programClosing_ || !programClosing_()) {
        recordOff_(true); // the user closed the window itself
    }
    // Skipping lets the default close handling go on after the record.
    event.Skip();
}

template <class Window>
bool CSchedulerView<Window>::OnCreate(wxDocument* document, long) {
    if (mainFrame_ == nullptr) {
        return false;
    }
    const wxString caption = ViewKind<Window>::kCaption;
    document->SetTitle(caption);
    auto* frame = new CSchedulerViewFrame(document, this, mainFrame_, caption, &ViewKind<Window>::RecordOff,
                                          programClosing_);
    SetFrame(frame);
    window_ = new Window(commands_);
    // On failure the frame is destroyed and the view forgets both frame and window, so GetWindow
    // and the finders then give null.
    if (!window_->Create(frame)) {
        window_ = nullptr;
        frame->Destroy();
        SetFrame(nullptr);
        return false;
    }
    frame->SetContent(window_);
    // Binding only after success means a failed view routes no commands.
    Bind(wxEVT_MENU, &CSchedulerView::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CSchedulerView::OnUpdateCommand, this);
    return true;
}

template <class Window>
void CSchedulerView<Window>::OnCommand(wxCommandEvent& event) {
    // A command with no window, or one the window does not take, is skipped so it goes on to the
    // frame's own handlers.
    if (window_ == nullptr || !window_->HandleCommand(event.GetId())) {
        event.Skip();
    }
}

template <class Window>
void CSchedulerView<Window>::OnUpdateCommand(wxUpdateUIEvent& event) {
    if (window_ == nullptr || !window_->UpdateCommand(event)) {
        event.Skip();
    }
}

// These explicit instantiations match the header's extern declarations, since the member
// definitions exist only in this file.
template class CSchedulerView<CScheduledJobsView>;
template class CSchedulerView<CJobsView>;

wxDocTemplate* NewScheduledJobsTemplate(wxDocManager& manager, wxAuiMDIParentFrame* mainFrame,
                                        const ProgramClosing& programClosing, JobCommands& commands) {
    return NewSchedulerViewTemplate<CScheduledJobsView>(manager, mainFrame, programClosing, commands);
}

wxDocTemplate* NewJobsTemplate(wxDocManager& manager, wxAuiMDIParentFrame* mainFrame,
                               const ProgramClosing& programClosing, JobCommands& commands) {
    return NewSchedulerViewTemplate<CJobsView>(manager, mainFrame, programClosing, commands);
}

CScheduledJobsView* FindScheduledJobsView(const wxDocManager& manager) {
    return FindSchedulerWindow<CScheduledJobsView>(manager);
}

CJobsView* FindJobsView(const wxDocManager& manager) {
    return FindSchedulerWindow<CJobsView>(manager);
}
