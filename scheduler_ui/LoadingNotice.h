#pragma once

// Tells the main frame that a load from the database begins (kLoadingData with 1) and, when the
// notice goes, that it has ended (with 0), also when the load failed.
class LoadingNotice {
public:
    LoadingNotice();
    ~LoadingNotice();
    LoadingNotice(const LoadingNotice&) = delete;
    LoadingNotice& operator=(const LoadingNotice&) = delete;
};
