/*
 * Builds the popup menus of the Job Groups pane, the Jobs view and the Scheduled Jobs view from
 * their MenuIds and shows them over a window. ShowContextMenu gets a new menu from
 * CreateContextMenu, lets the owner's update handlers set its items, pops it up and frees it on
 * return, so each showing starts from fresh items.
 */
#include "scheduler_ui/commands/ContextMenus.h"

#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/commands/MenuLabels.h"
#include "wx_common/MenuImages.h"

#include <wx/window.h>

namespace {

// The jobs' items, which the groups' menu shows below its own.
void AppendJobItems(wxMenu* menu) {
    MenuImages::Append(menu, CommandIds::kNewJob, MenuLabels::kNewJob);
    menu->AppendSeparator();
    MenuImages::Append(menu, CommandIds::kDelete, MenuLabels::kDelete);
    MenuImages::Append(menu, CommandIds::kEditJobSyntax, MenuLabels::kEditJobSyntax);
    menu->AppendSeparator();
    MenuImages::Append(menu, CommandIds::kProperties, MenuLabels::kProperties);
}

std::unique_ptr<wxMenu> JobGroupsMenu() {
    auto menu = std::make_unique<wxMenu>();
    // The group item comes first, then the items the Jobs view's menu shows too; its label is used
    // only here, so it is not in MenuLabels.
    MenuImages::Append(menu.get(), CommandIds::kNewJobGroup, "New Job &Group...\tCtrl+G");
    AppendJobItems(menu.get());
    return menu;
}

std::unique_ptr<wxMenu> JobsMenu() {
    auto menu = std::make_unique<wxMenu>();
    AppendJobItems(menu.get());
    return menu;
}

std::unique_ptr<wxMenu> ScheduledJobsMenu() {
    auto menu = std::make_unique<wxMenu>();
    MenuImages::Append(menu.get(), CommandIds::kScheduledJobProperties, "Job Properties...");
    MenuImages::Append(menu.get(), CommandIds::kCancelOccurrence, MenuLabels::kCancelOccurrence);
    MenuImages::Append(menu.get(), CommandIds::kJobStatus, "Job Status ...");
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
    // Any id not listed gets no menu.
    default:
        return nullptr;
    }
}

bool ShowContextMenu(wxWindow& owner, int menuId, const wxPoint& screenPosition) {
    std::unique_ptr<wxMenu> menu = CreateContextMenu(menuId);
    if (!menu) {
        return false;
    }
    // Without this pass every item would stay enabled, whatever the owner's selection allows.
    menu->UpdateUI(owner.GetEventHandler());
    // PopupMenu takes client coordinates, so a screen position is converted; wxDefaultPosition
    // goes through unchanged, which wxWidgets takes as the mouse position.
    owner.PopupMenu(menu.get(), screenPosition == wxDefaultPosition ? wxDefaultPosition
                                                                    : owner.ScreenToClient(screenPosition));
    return true;
}
