#pragma once

// The labels that several menus give the same command, said once. A label after a tab shows its
// key. Where the frame's menu words a command differently from a context menu ("&Job..." in the
// frame's New menu, "New &Job..." in the context menus), each keeps its own label.
namespace MenuLabels {

// The frame's Edit menu and the context menus of the Job Groups pane and the Jobs view.
inline constexpr char kDelete[] = "&Delete\tDel";
inline constexpr char kProperties[] = "&Properties...\tAlt+Enter";

// The context menus of the Job Groups pane and the Jobs view; the second also the frame's toolbar.
inline constexpr char kNewJob[] = "New &Job...\tCtrl+J";
inline constexpr char kEditJobSyntax[] = "Edit Job Syntax";

// The Scheduled Jobs view's context menu and the frame's toolbar.
inline constexpr char kCancelOccurrence[] = "Cancel this particular occurrence";

} // namespace MenuLabels
