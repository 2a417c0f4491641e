#pragma once

#include "scheduler_ui/commands/CommandIds.h"

// The numbers of Larkwheel's commands, strings, resources and controls. They are the program's
// public names: menus, toolbars, accelerators, saved toolbar states and the help topics all refer
// to them, so they never change.
namespace Ids {

// The commands: the one table that the scheduler's windows share (scheduler_ui/commands/CommandIds.h).
using namespace CommandIds;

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
    kToolbarStandard = CommandIds::Command(32782),
    kJobGroupsPane = 133,
    kLogsPane = 149,
    kCaptionBar = 3000,
};

} // namespace Ids
