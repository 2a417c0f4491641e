/*
 * Works out the program's two folders by trying sources in a fixed order, the user's setting
 * first. ApplicationFolder falls back to the running module's folder. SchedulerDataFolder tries
 * the folder the service published for the UI's channel instance, then $XDG_DATA_HOME, then $HOME.
 */
#include "app/settings/ProgramFolders.h"

#include "app/settings/RegistrySettings.h"
#include "data/PublishedDataFolder.h"
#include "helpers/ModuleFiles.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/context/UiDataContext.h"

#include <cstdlib>

using Larkwheel::Helper::AddTrailingBackslash;

std::u16string ApplicationFolder() {
    std::u16string folder = RegistrySettings::Instance().AppFolder();
    // Only the setting's text is passed through AddTrailingBackslash here; the module folder is
    // returned as the helper gives it.
    return folder.empty() ? Larkwheel::Helper::GetModuleFolder() : AddTrailingBackslash(folder);
}

std::u16string SchedulerDataFolder() {
    std::u16string folder = RegistrySettings::Instance().DataFolder();
    if (!folder.empty()) {
        return AddTrailingBackslash(folder);
    }
    // The service is looked up by the channel instance the UI data context holds, so a service of
    // another channel does not count.
    if (std::optional<std::string> published =
            Scheduler::ReadPublishedDataFolder(UiDataContext::Instance().GetChannelInstance())) {
        return AddTrailingBackslash(Utf8ToWide(*published));
    }
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Only an absolute $XDG_DATA_HOME is used; a relative or empty one falls through to $HOME.
    if (dataHome != nullptr && dataHome[0] == '/') {
        return AddTrailingBackslash(Utf8ToWide(dataHome)) + u"Larkwheel/";
    }
    const char* home = std::getenv("HOME");
    // With neither variable usable, no folder can be told and the answer is empty.
    if (home == nullptr || home[0] == '\0') {
        return {};
    }
    return AddTrailingBackslash(Utf8ToWide(home)) + u".local/share/Larkwheel/";
}
