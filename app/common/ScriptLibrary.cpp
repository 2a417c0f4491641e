/*
 * Runs the family installation once per process, even if first calls race.
 */
#include "app/common/ScriptLibrary.h"

#include "library/InstallFamilies.h"

#include <mutex>

void InstallScriptLibrary() {
    static std::once_flag installed;
    std::call_once(installed, [] { Larkwheel::Library::InstallAllFamilies(); });
}
