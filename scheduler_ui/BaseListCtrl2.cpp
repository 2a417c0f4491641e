#include "scheduler_ui/BaseListCtrl2.h"

#include "scheduler_ui/ContextMenus.h"

BaseListCtrl2::BaseListCtrl2() {
    Bind(wxEVT_CONTEXT_MENU, &BaseListCtrl2::OnContextMenu, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &BaseListCtrl2::OnItemActivated, this);
}

void BaseListCtrl2::SetContextMenu(int menuId, wxWindow* owner) {
    contextMenuId_ = menuId;
    contextMenuOwner_ = owner;
}

void BaseListCtrl2::ItemDoubleClicked(int) {}

void BaseListCtrl2::OnContextMenu(wxContextMenuEvent& event) {
    std::unique_ptr<wxMenu> menu = CreateContextMenu(contextMenuId_);
    if (!menu || contextMenuOwner_ == nullptr) {
        event.Skip();
        return;
    }
    // The owner pops the menu up, so that its commands go to the owner.
    wxPoint position = event.GetPosition();
    contextMenuOwner_->PopupMenu(menu.get(), position == wxDefaultPosition
                                                 ? wxDefaultPosition
                                                 : contextMenuOwner_->ScreenToClient(position));
}

void BaseListCtrl2::OnItemActivated(wxListEvent& event) {
    ItemDoubleClicked(static_cast<int>(event.GetIndex()));
    event.Skip();
}
