#pragma once

#include "wx_common/LiveWindows.h"

// The numbers of the messages that the front end's threads post (LiveWindows.h).
namespace WindowMessages {

// A list's refresh thread to the list: new rows are loaded, set the item count.
constexpr int kListDataReady = LiveWindows::kUser + 100;
// A tree's refresh thread to the tree: new data is loaded, rebuild the items.
constexpr int kTreeDataReady = LiveWindows::kUser + 101;
// The job and group updater to the main frame: 1 before a reload, 0 after it.
constexpr int kUpdaterBusy = LiveWindows::kUser + 102;
// A list that loads from the database to the main frame: 1 before a load, 0 after it.
constexpr int kLoadingData = LiveWindows::kUser + 104;
// The job and group updater to the main frame: 1 when its loads begin to fail (the scheduler
// service cannot be reached, for one), 0 when one succeeds again.
constexpr int kLoadFailed = LiveWindows::kUser + 106;

} // namespace WindowMessages
