/*
 * Holds the one installed front end in a function-local slot. Installing again replaces it, and
 * the getter returns null before any install.
 */
#include "app/application/SchedulerFrontEnd.h"

namespace {

std::unique_ptr<SchedulerFrontEnd>& Installed() {
    static std::unique_ptr<SchedulerFrontEnd> frontEnd;
    return frontEnd;
}

} // namespace

void InstallSchedulerFrontEnd(std::unique_ptr<SchedulerFrontEnd> frontEnd) {
    Installed() = std::move(frontEnd);
}

SchedulerFrontEnd* GetSchedulerFrontEnd() {
    return Installed().get();
}
