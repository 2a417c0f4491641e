#include "app/frame/LoadingQueue.h"

#include <algorithm>

bool LoadingQueue::Start(const std::u16string& text) {
    bool first = count_ == 0;
    if (first) {
        position_ = 0;
    }
    queue_.push_back(text);
    ++count_;
    return first;
}

bool LoadingQueue::End(const std::u16string& text) {
    // An end that was never started must not make the count negative: the next start would then
    // show no bar.
    if (count_ > 0) {
        --count_;
    }
    auto found = std::find(queue_.begin(), queue_.end(), text);
    if (found != queue_.end()) {
        queue_.erase(found);
    }
    return count_ == 0;
}

void LoadingQueue::Tick() {
    position_ += kStep;
    if (position_ > kRange) {
        position_ = 0;
        if (!queue_.empty()) {
            queue_.push_back(queue_.front());
            queue_.pop_front();
        }
    }
}
