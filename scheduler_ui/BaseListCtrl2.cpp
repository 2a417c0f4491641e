/*
 * Gives a list control a context menu, chosen by id and shown by an owner window, and passes item
 * activation to ItemDoubleClicked, which does nothing here. Without SetContextMenu, a right-click
 * shows nothing.
 */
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
    // The owner pops the menu up, so that its commands go to the owner.
    if (contextMenuOwner_ == nullptr ||
        !ShowContextMenu(*contextMenuOwner_, contextMenuId_, event.GetPosition())) {
        // There is no owner, or the id has no menu, so the event goes on to other handlers.
        event.Skip();
    }
}

void BaseListCtrl2::OnItemActivated(wxListEvent& event) {
    ItemDoubleClicked(static_cast<int>(event.GetIndex()));
    event.Skip();
}
