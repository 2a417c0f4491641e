/*
 * Posts the loading-begins message on construction and the loading-ends message on destruction, so
 * a scoped load reports its end even when it throws.
 */
#include "scheduler_ui/controls/LoadingNotice.h"

#include "scheduler_ui/controls/WindowMessages.h"

LoadingNotice::LoadingNotice(WindowHandle mainFrame) : mainFrame_(mainFrame) {
    LiveWindows::PostWindowMessage(mainFrame_, WindowMessages::kLoadingData, 1, 0);
}

LoadingNotice::~LoadingNotice() {
    LiveWindows::PostWindowMessage(mainFrame_, WindowMessages::kLoadingData, 0, 0);
}
