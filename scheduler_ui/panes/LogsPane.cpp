#include "scheduler_ui/panes/LogsPane.h"

#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/Icons.h"
#include "scheduler_ui/panes/SimpleLogListAll.h"
#include "scheduler_ui/panes/SimpleLogListFilter.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

namespace {

const wxSize kInitialSize(400, 160);
const wxSize kSmallestList(100, 40);

} // namespace

COutputWnd::COutputWnd(const UiDataContext& data)
    : shared_(std::make_unique<SharedLogRows>(data.NewLogConnection(), data.GetMainFrameWindow())) {}

COutputWnd::~COutputWnd() {
    DestroyChildren();
}

bool COutputWnd::Create(wxWindow* parent, wxWindowID id) {
    // Made at a size that holds the tabs, which go on top: in a pane of a few rows GTK lays tabs at
    // the bottom out below the pane's edge.
    if (!wxPanel::Create(parent, id, wxDefaultPosition, kInitialSize)) {
        return false;
    }
    tabs_ = new wxNotebook(this, kTabs, wxDefaultPosition, kInitialSize, wxNB_TOP);
    all_ = new CSimpleLogListAll(*shared_);
    errors_ = new CSimpleLogListFilter(*shared_, u"Error");
    warnings_ = new CSimpleLogListFilter(*shared_, u"Warning");
    if (!all_->Create(tabs_, kAllList) || !errors_->Create(tabs_, kErrorList) ||
        !warnings_->Create(tabs_, kWarningList)) {
        return false;
    }
    // A list's first size is its best one, a screenful of rows, which GTK then takes for the least
    // room its tab page needs: in a pane a few rows high the tabs would be given less than that
    // (a GTK critical at every layout). The lists start small; the tabs size them.
    for (wxWindow* list :
         {static_cast<wxWindow*>(all_), static_cast<wxWindow*>(errors_), static_cast<wxWindow*>(warnings_)}) {
        list->SetInitialSize(kSmallestList);
    }
    all_->AssignImageList(NewImageList({Icon::LogInfo, Icon::LogWarning, Icon::LogError}),
                          wxIMAGE_LIST_SMALL);
    errors_->AssignImageList(NewImageList({Icon::LogError}), wxIMAGE_LIST_SMALL);
    warnings_->AssignImageList(NewImageList({Icon::LogWarning}), wxIMAGE_LIST_SMALL);
    tabs_->AddPage(all_, "All");
    tabs_->AddPage(errors_, "Errors");
    tabs_->AddPage(warnings_, "Warnings");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tabs_, 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

void COutputWnd::RequestRefresh() {
    all_->RequestCheck();
}
