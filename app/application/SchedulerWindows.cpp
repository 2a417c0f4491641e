/*
 * Keeps the one installed SchedulerWindows in a function-local static; installing again replaces
 * and destroys the earlier one.
 */
#include "app/application/SchedulerWindows.h"

namespace {

std::unique_ptr<SchedulerWindows>& Installed() {
    static std::unique_ptr<SchedulerWindows> windows;
    return windows;
}

} // namespace

void InstallSchedulerWindows(std::unique_ptr<SchedulerWindows> windows) {
    Installed() = std::move(windows);
}

SchedulerWindows* GetSchedulerWindows() {
    return Installed().get();
}
