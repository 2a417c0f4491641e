/*
 * Builds the Logs pane: a notebook, with its tabs at the bottom, holding three log lists that all
 * read one set of log rows, loaded over a log connection of the pane's own. One list shows every
 * row, and the other two filter it by "Error" and "Warning". A refresh request goes to the
 * all-rows list only.
 */
#include "scheduler_ui/LogsPane.h"

#include "scheduler_ui/Icons.h"
#include "scheduler_ui/SimpleLogListAll.h"
#include "scheduler_ui/SimpleLogListFilter.h"
#include "scheduler_ui/UiDataContext.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

// The shared rows are made first because each list is built around a reference to them.
COutputWnd::COutputWnd()
    : shared_(std::make_unique<SharedLogRows>(UiDataContext::Instance().NewLogConnection())) {}

COutputWnd::~COutputWnd() {
    // Destroys the lists here, while shared_ still exists; member destruction would otherwise free
    // shared_ before the base class destroys the children that refer to it.
    DestroyChildren();
}

bool COutputWnd::Create(wxWindow* parent, wxWindowID id) {
    if (!wxPanel::Create(parent, id)) {
        return false;
    }
    tabs_ = new wxNotebook(this, kTabs, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
    all_ = new CSimpleLogListAll(*shared_);
    errors_ = new CSimpleLogListFilter(*shared_, u"Error");
    warnings_ = new CSimpleLogListFilter(*shared_, u"Warning");
    if (!all_->Create(tabs_, kAllList) || !errors_->Create(tabs_, kErrorList) ||
        !warnings_->Create(tabs_, kWarningList)) {
        // When a list fails to create, the pane gets no sizer and the caller gets false.
        return false;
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
