/*
 * Posts the loading state to the main frame's window: 1 when a notice is built and 0 when it is
 * destroyed, so one notice's scope brackets one load.
 */
#include "scheduler_ui/LoadingNotice.h"

#include "scheduler_ui/UiDataContext.h"
#include "scheduler_ui/WindowMessages.h"

namespace {

void PostLoadingState(int state) {
    LiveWindows::PostWindowMessage(UiDataContext::Instance().GetMainFrameWindow(),
                                   WindowMessages::kLoadingData, state, 0);
}

} // namespace

LoadingNotice::LoadingNotice() {
    PostLoadingState(1);
}

LoadingNotice::~LoadingNotice() {
    PostLoadingState(0);
}
