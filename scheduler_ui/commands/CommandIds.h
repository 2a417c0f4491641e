#pragma once

#include <wx/defs.h>

#include <array>

// The one table of command ids: the main frame's menu, toolbar and accelerators, the context menus,
// the panes' and views' own toolbars, and every handler of the program take their ids from here.
// The numbers are those of the Windows program, whose menus, saved toolbar states and help topics
// refer to them; wxWidgets takes menu ids below 0x8000 only, so a number from 0x8000 up is used
// without that bit.
namespace CommandIds {

constexpr int Command(int windowsNumber) {
    return windowsNumber >= 0x8000 ? windowsNumber - 0x8000 : windowsNumber;
}

// The table of every command: its name and its number. The enum and the list kAll are both made
// from it, so an id cannot miss the checks below.
#define LARKWHEEL_COMMAND_IDS(X)                                                                             \
    /* Menu 128 and toolbar 129. */                                                                          \
    X(kNewLarkwheelFile, Command(32842))                                                                     \
    X(kNewJob, Command(32795))                                                                               \
    X(kNewJobGroup, Command(32796))                                                                          \
    X(kOpen, Command(32844))                                                                                 \
    X(kBrowseSamples, Command(32851))                                                                        \
    X(kSave, Command(57603))                                                                                 \
    X(kSaveAs, Command(57604))                                                                               \
    X(kRefresh, Command(32811))                                                                              \
    X(kPrint, Command(57607))                                                                                \
    X(kPrintDirect, Command(57608))                                                                          \
    X(kPrintPreview, Command(57609))                                                                         \
    X(kPrintSetup, Command(57606))                                                                           \
    X(kRecentFileFirst, Command(57616)) /* "Recent File"; the entries are 57616 to 57631 */                  \
    X(kRecentFileLast, Command(57631))                                                                       \
    X(kExit, Command(57665))                                                                                 \
    X(kUndo, Command(57643))                                                                                 \
    X(kCut, Command(57635))                                                                                  \
    X(kCopy, Command(57634))                                                                                 \
    X(kPaste, Command(57637))                                                                                \
    X(kRedoMenu, Command(32820)) /* "&Redo\tCtrl+Y": no handler */                                           \
    X(kRedo, Command(57644))     /* the framework's redo, sent by Ctrl+Y */                                  \
    X(kDelete, Command(32810))                                                                               \
    X(kProperties, Command(32798))                                                                           \
    X(kSelectAllMenu, Command(32821)) /* "Select &All\tCtrl+A": no handler */                                \
    X(kEditJobSyntax, Command(32825))                                                                        \
    X(kViewScheduledJobs, Command(32814))                                                                    \
    X(kViewJobs, Command(32815))                                                                             \
    X(kViewJobGroups, Command(32845))                                                                        \
    X(kViewLogs, Command(32826))                                                                             \
    X(kViewStatusBar, Command(59393))                                                                        \
    X(kRunJob, Command(32812))                                                                               \
    X(kCheckJobSyntax, Command(32828))                                                                       \
    X(kMakeExe, Command(32841))                                                                              \
    X(kOptions, Command(32835))                                                                              \
    X(kNewWindow, Command(57648))                                                                            \
    X(kWindows, 131)                                                                                         \
    X(kCustomizeToolbar, 126)                                                                                \
    X(kHelpContents, Command(32836))                                                                         \
    X(kHelpOnWeb, Command(32838))                                                                            \
    X(kWebSite, Command(32839))                                                                              \
    X(kContactUs, Command(32840))                                                                            \
    X(kAbout, Command(57664))                                                                                \
    X(kHelp, Command(57670))         /* F1 */                                                                \
    X(kNextPane, Command(57680))     /* F6 */                                                                \
    X(kPreviousPane, Command(57681)) /* Shift+F6 */                                                          \
    /* The Scheduled Jobs view's context menu (also on toolbar 129: Cancel). */                              \
    X(kScheduledJobProperties, Command(32804))                                                               \
    X(kCancelOccurrence, Command(32803))                                                                     \
    X(kJobStatus, Command(32850))                                                                            \
    /* The Scheduled Jobs view's filter bar, which the view answers without filtering anything. */           \
    X(kFilterFrom, Command(32779))                                                                           \
    X(kFilterTo, Command(32780))                                                                             \
    X(kFilterFromLabel, Command(32784))                                                                      \
    X(kFilterToLabel, Command(32785))                                                                        \
    X(kFilter1, Command(32786))                                                                              \
    X(kFilter2, Command(32787))                                                                              \
    X(kExecuteFilter, Command(32794))                                                                        \
    /* The "Job Groups" pane's one toolbar button. */                                                        \
    X(kJobGroupsToolbarProperties, 135)

enum CommandId : int {
#define LARKWHEEL_COMMAND_ID(name, number) name = number,
    LARKWHEEL_COMMAND_IDS(LARKWHEEL_COMMAND_ID)
#undef LARKWHEEL_COMMAND_ID
};

// Every id of the table, for the checks below.
constexpr std::array kAll = {
#define LARKWHEEL_COMMAND_ID(name, number) name,
    LARKWHEEL_COMMAND_IDS(LARKWHEEL_COMMAND_ID)
#undef LARKWHEEL_COMMAND_ID
};

// An id written into the enum by hand, outside the table, would be missing from kAll and escape
// the checks below: the compiler refuses it here, as a case this switch over the table lacks.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
constexpr bool InTable(CommandId id) {
    switch (id) {
#define LARKWHEEL_COMMAND_ID(name, number) case name:
        LARKWHEEL_COMMAND_IDS(LARKWHEEL_COMMAND_ID)
#undef LARKWHEEL_COMMAND_ID
        return true;
    }
    return false;
}
#pragma GCC diagnostic pop

// wxWidgets asserts on a menu item id of 0x8000 or more ("invalid itemid") and keeps
// wxID_LOWEST..wxID_HIGHEST for its own stock commands.
constexpr bool InWxRange(int id) {
    return id > 0 && id < 0x8000 && (id < wxID_LOWEST || id > wxID_HIGHEST);
}

constexpr bool AllInWxRange() {
    for (int id : kAll) {
        if (!InWxRange(id)) {
            return false;
        }
    }
    return true;
}

constexpr bool AllDistinct() {
    for (size_t i = 0; i < kAll.size(); ++i) {
        for (size_t j = i + 1; j < kAll.size(); ++j) {
            if (kAll[i] == kAll[j]) {
                return false;
            }
        }
    }
    // The recent-file entries take the ids between the first and the last.
    for (int id : kAll) {
        if (id > kRecentFileFirst && id < kRecentFileLast) {
            return false;
        }
    }
    return true;
}

static_assert(AllInWxRange(), "a command id lies outside wxWidgets' range or among its stock ids");
static_assert(AllDistinct(), "two commands share an id");

} // namespace CommandIds

// The ids of the context menus.
namespace MenuIds {

constexpr int kJobGroups = 318;
constexpr int kScheduledJobs = 325;
constexpr int kJobs = 352;

} // namespace MenuIds
