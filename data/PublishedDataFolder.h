#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a running scheduler service tells the program which data folder it serves: one small file
// per service instance, holding the folder's path as UTF-8, in each of two folders of the user's
// own that no one else may write (Platform::PublishFile):
// - $XDG_RUNTIME_DIR/larkwheel/, which goes with the session, when that variable names one;
// - the folder of the user's kernel objects (Platform::KernelObjectFolderPath), which every process
//   of the user finds from the user database alone, so that a program started without the
//   session's environment (su, runuser, cron, a remote login) finds a service that has it, and the
//   other way round. There the file's name begins with a dot, which no kernel object's does.
// It is per instance, so a test's service or a second service never replaces what the user's own
// service published.
namespace Scheduler {

// The files of the instance ("" for the user's own service), in the order the program reads them:
// the kernel objects' folder first (every service writes there), then the runtime folder when
// $XDG_RUNTIME_DIR is set to an absolute path.
std::vector<std::string> PublishedDataFolderFiles(std::u16string_view instance);

// Writes the folder into each of the instance's files that can be written; a folder that another
// account could change (or a link in its place) is left alone. False when none could be written.
bool PublishDataFolder(std::u16string_view instance, const std::string& folder);
// Removes the instance's files (the service is ending).
void WithdrawDataFolder(std::u16string_view instance);
// The folder the instance's service published; nullopt when there is none.
std::optional<std::string> ReadPublishedDataFolder(std::u16string_view instance);

} // namespace Scheduler
