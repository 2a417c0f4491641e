#include "app/frame/SchedulerViews.h"

#include "app/application/SchedulerUIApp.h"
#include "app/frame/MainFrame.h"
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

// Makes the plain document and the view of the window without the class-information registry.
template <class Window>
class SchedulerViewTemplate : public wxDocTemplate {
public:
    explicit SchedulerViewTemplate(wxDocManager& manager)
        : wxDocTemplate(&manager, ViewKind<Window>::kCaption, "", "", "", "Larkwheel.Document",
                        ViewKind<Window>::kCaption, nullptr, nullptr, wxTEMPLATE_INVISIBLE) {}

protected:
    wxDocument* DoCreateDocument() override { return new wxDocument; }
    wxView* DoCreateView() override { return new CSchedulerView<Window>; }
};

} // namespace

CSchedulerViewFrame::CSchedulerViewFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent,
                                         const wxString& caption, RecordOff recordOff)
    : CChildFrame(document, view, parent, caption), recordOff_(recordOff) {
    SetCaptionText(caption);
    recordOff_(false);
    Bind(wxEVT_CLOSE_WINDOW, &CSchedulerViewFrame::OnClose, this);
}

void CSchedulerViewFrame::OnClose(wxCloseEvent& event) {
    CMainFrame* mainFrame = CSchedulerUIApp::Get().GetMainFrame();
    if (mainFrame == nullptr || !mainFrame->IsClosing()) {
        recordOff_(true); // the user closed the window itself
    }
    event.Skip();
}

template <class Window>
bool CSchedulerView<Window>::OnCreate(wxDocument* document, long) {
    CMainFrame* mainFrame = CSchedulerUIApp::Get().GetMainFrame();
    if (mainFrame == nullptr) {
        return false;
    }
    const wxString caption = ViewKind<Window>::kCaption;
    document->SetTitle(caption);
    auto* frame = new CSchedulerViewFrame(document, this, mainFrame, caption, &ViewKind<Window>::RecordOff);
    SetFrame(frame);
    window_ = new Window;
    if (!window_->Create(frame)) {
        window_ = nullptr;
        frame->Destroy();
        SetFrame(nullptr);
        return false;
    }
    frame->SetContent(window_);
    Bind(wxEVT_MENU, &CSchedulerView::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CSchedulerView::OnUpdateCommand, this);
    return true;
}

template <class Window>
void CSchedulerView<Window>::OnCommand(wxCommandEvent& event) {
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

template class CSchedulerView<CScheduledJobsView>;
template class CSchedulerView<CJobsView>;

wxDocTemplate* NewScheduledJobsTemplate(wxDocManager& manager) {
    return new SchedulerViewTemplate<CScheduledJobsView>(manager);
}

wxDocTemplate* NewJobsTemplate(wxDocManager& manager) {
    return new SchedulerViewTemplate<CJobsView>(manager);
}
