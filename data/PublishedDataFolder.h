#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where a running scheduler service tells the program which data folder it serves: one small file
// per service instance under $XDG_RUNTIME_DIR/larkwheel/, holding the folder's path as UTF-8. It
// lives in the session's runtime folder, so it goes with the session, and it is per instance, so a
// test's service or a second service never replaces what the user's own service published.
namespace Scheduler {

// The file of the instance ("" for the user's own service); "" when $XDG_RUNTIME_DIR is not set to
// an absolute path.
std::string PublishedDataFolderFile(std::u16string_view instance);

// Writes the folder into the instance's file (made owner-only, replaced as a whole); false when it
// cannot be written.
bool PublishDataFolder(std::u16string_view instance, const std::string& folder);
// Removes the instance's file (the service is ending).
void WithdrawDataFolder(std::u16string_view instance);
// The folder the instance's service published; nullopt when there is none.
std::optional<std::string> ReadPublishedDataFolder(std::u16string_view instance);

} // namespace Scheduler
