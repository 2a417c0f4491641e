/*
 * Builds three context menus by id and pops one up over an owner window. CreateContextMenu maps a
 * MenuIds value to a new menu that the caller owns. ShowContextMenu first updates the menu's items
 * through the owner's event handler, so their enabled and checked states match the owner at that
 * moment.
 */
#include "scheduler_ui/ContextMenus.h"

#include "scheduler_ui/CommandIds.h"

#include <wx/window.h>

namespace {

std::unique_ptr<wxMenu> JobGroupsMenu() {
    auto menu = std::make_unique<wxMenu>();
    // The text after the tab is shown as the item's shortcut label.
    menu->Append(CommandIds::kNewJobGroup, "New Job &Group...\tCtrl+G");
    menu->Append(CommandIds::kNewJob, "New &Job...\tCtrl+J");
    menu->AppendSeparator();
    menu->Append(CommandIds::kDelete, "&Delete\tDel");
    menu->Append(CommandIds::kEditJobSyntax, "Edit Job Syntax");
    menu->AppendSeparator();
    menu->Append(CommandIds::kProperties, "&Properties...\tAlt+Enter");
    return menu;
}

std::unique_ptr<wxMenu> JobsMenu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(CommandIds::kNewJob, "New &Job...\tCtrl+J");
    menu->AppendSeparator();
    menu->Append(CommandIds::kDelete, "&Delete\tDel");
    menu->Append(CommandIds::kEditJobSyntax, "Edit Job Syntax");
    menu->AppendSeparator();
    menu->Append(CommandIds::kProperties, "&Properties...\tAlt+Enter");
    return menu;
}

std::unique_ptr<wxMenu> ScheduledJobsMenu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(CommandIds::kScheduledJobProperties, "Job Properties...");
    menu->Append(CommandIds::kCancelOccurrence, "Cancel this particular occurrence");
    menu->Append(CommandIds::kJobStatus, "Job Status ...");
    return menu;
}

} // namespace

std::unique_ptr<wxMenu> CreateContextMenu(int menuId) {
    switch (menuId) {
    case MenuIds::kJobGroups:
        return JobGroupsMenu();
    case MenuIds::kJobs:
        return JobsMenu();
    case MenuIds::kScheduledJobs:
        return ScheduledJobsMenu();
    default:
        // The null result makes ShowContextMenu return false, so its caller can pass the event on.
        return nullptr;
    }
}

bool ShowContextMenu(wxWindow& owner, int menuId, const wxPoint& screenPosition) {
    std::unique_ptr<wxMenu> menu = CreateContextMenu(menuId);
    if (!menu) {
        return false;
    }
    menu->UpdateUI(owner.GetEventHandler());
    // A default position lets wxWidgets place the menu at the mouse. Any other position comes in
    // screen coordinates and is converted to the owner's client coordinates, which PopupMenu
    // takes.
    owner.PopupMenu(menu.get(), screenPosition == wxDefaultPosition ? wxDefaultPosition
                                                                    : owner.ScreenToClient(screenPosition));
    // PopupMenu returns only after the menu has closed, so the menu can be freed here.
    return true;
}
