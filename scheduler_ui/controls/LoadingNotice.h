#pragma once

#include "wx_common/LiveWindows.h"

// Tells the main frame that a load from the database begins (kLoadingData with 1) and, when the
// notice goes, that it has ended (with 0), also when the load failed.
class LoadingNotice {
public:
    explicit LoadingNotice(WindowHandle mainFrame);
    ~LoadingNotice();
    LoadingNotice(const LoadingNotice&) = delete;
    LoadingNotice& operator=(const LoadingNotice&) = delete;

private:
    WindowHandle mainFrame_;
};
