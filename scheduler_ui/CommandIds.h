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

enum CommandId : int {
    // Menu 128 and toolbar 129.
    kNewLarkwheelFile = Command(32842),
    kNewJob = Command(32795),
    kNewJobGroup = Command(32796),
    kOpen = Command(32844),
    kBrowseSamples = Command(32851),
    kSave = Command(57603),
    kSaveAs = Command(57604),
    kRefresh = Command(32811),
    kPrint = Command(57607),
    kPrintDirect = Command(57608),
    kPrintPreview = Command(57609),
    kPrintSetup = Command(57606),
    kRecentFileFirst = Command(57616), // "Recent File"; the entries are 57616 to 57631
    kRecentFileLast = Command(57631),
    kExit = Command(57665),
    kUndo = Command(57643),
    kCut = Command(57635),
    kCopy = Command(57634),
    kPaste = Command(57637),
    kRedoMenu = Command(32820), // "&Redo\tCtrl+Y": no handler
    kRedo = Command(57644),     // the framework's redo, sent by Ctrl+Y
    kDelete = Command(32810),
    kProperties = Command(32798),
    kSelectAllMenu = Command(32821), // "Select &All\tCtrl+A": no handler
    kEditJobSyntax = Command(32825),
    kViewScheduledJobs = Command(32814),
    kViewJobs = Command(32815),
    kViewJobGroups = Command(32845),
    kViewLogs = Command(32826),
    kViewStatusBar = Command(59393),
    kRunJob = Command(32812),
    kCheckJobSyntax = Command(32828),
    kMakeExe = Command(32841),
    kOptions = Command(32835),
    kNewWindow = Command(57648),
    kWindows = 131,
    kCustomizeToolbar = 126,
    kHelpContents = Command(32836),
    kHelpOnWeb = Command(32838),
    kWebSite = Command(32839),
    kContactUs = Command(32840),
    kAbout = Command(57664),
    kHelp = Command(57670),         // F1
    kNextPane = Command(57680),     // F6
    kPreviousPane = Command(57681), // Shift+F6

    // The Scheduled Jobs view's context menu (also on toolbar 129: Cancel).
    kScheduledJobProperties = Command(32804),
    kCancelOccurrence = Command(32803),
    kJobStatus = Command(32850),
    // The Scheduled Jobs view's filter bar, which the view answers without filtering anything.
    kFilterFrom = Command(32779),
    kFilterTo = Command(32780),
    kFilterFromLabel = Command(32784),
    kFilterToLabel = Command(32785),
    kFilter1 = Command(32786),
    kFilter2 = Command(32787),
    kExecuteFilter = Command(32794),
    // The "Job Groups" pane's one toolbar button.
    kJobGroupsToolbarProperties = 135,
};

// Every id above, for the checks below.
constexpr std::array kAll = {
    kNewLarkwheelFile,
    kNewJob,
    kNewJobGroup,
    kOpen,
    kBrowseSamples,
    kSave,
    kSaveAs,
    kRefresh,
    kPrint,
    kPrintDirect,
    kPrintPreview,
    kPrintSetup,
    kRecentFileFirst,
    kRecentFileLast,
    kExit,
    kUndo,
    kCut,
    kCopy,
    kPaste,
    kRedoMenu,
    kRedo,
    kDelete,
    kProperties,
    kSelectAllMenu,
    kEditJobSyntax,
    kViewScheduledJobs,
    kViewJobs,
    kViewJobGroups,
    kViewLogs,
    kViewStatusBar,
    kRunJob,
    kCheckJobSyntax,
    kMakeExe,
    kOptions,
    kNewWindow,
    kWindows,
    kCustomizeToolbar,
    kHelpContents,
    kHelpOnWeb,
    kWebSite,
    kContactUs,
    kAbout,
    kHelp,
    kNextPane,
    kPreviousPane,
    kScheduledJobProperties,
    kCancelOccurrence,
    kJobStatus,
    kFilterFrom,
    kFilterTo,
    kFilterFromLabel,
    kFilterToLabel,
    kFilter1,
    kFilter2,
    kExecuteFilter,
    kJobGroupsToolbarProperties,
};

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
