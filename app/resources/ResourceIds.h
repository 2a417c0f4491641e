#pragma once

// The numbers of Larkwheel's commands, strings, resources and controls. They are the program's
// public names: menus, toolbars, accelerators, saved toolbar states and the help topics all refer
// to them, so they never change.
namespace Ids {

// The command numbers of menus, toolbars and accelerators are those of the Windows program; wxWidgets
// takes command ids below 0x8000 only, so a number from 0x8000 up is used without that bit.
constexpr int Command(int windowsNumber) {
    return windowsNumber >= 0x8000 ? windowsNumber - 0x8000 : windowsNumber;
}

// Commands of menu 128 and toolbar 129.
enum CommandId : int {
    kNewLarkwheelFile = Command(32842),
    kNewJob = Command(32795),
    kNewGroup = Command(32796),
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
    kEditJob = Command(32804),
    kCancelOccurrence = Command(32803),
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
};

// Strings of the string table (Strings.h).
enum String : int {
    kStringOleFailed = 100,
    kStringToolbarStandard = 124,
    kStringCustomize = 125,
    kStringWindows = 131,
    kStringExplorer = 305,
    kStringEdit = 306,
    kStringIndicatorProgress = 32805,
    kStringIndicatorLoading = 32806,
    kStringIndicatorSpare = 32807,
    kStringAppName = 57344,
    kStringReady = 57345,
};

// Resources compiled into the program (resources/Resources.list).
enum Resource : int {
    kMainMenu = 128,
    kAppIcon = 128,
    kAppIconSmall = 127,
    kToolbarImages = 129,
    kMenuImages = 180,
    kJobGroupsPaneIcon = 162,
    kLogsPaneIcon = 166,
    kMemberListImages = 350,
    kSampleTreeImages = 356,
    kSplashPicture = 354,
    kLanguageDefinition = 344,
};

// Windows and controls.
enum Control : int {
    kToolbarStandard = Command(32782),
    kJobGroupsPane = 133,
    kLogsPane = 149,
    kCaptionBar = 3000,
};

} // namespace Ids
