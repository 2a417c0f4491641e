/*
 * Holds the load texts and the bar's position; the caller starts and stops the bar on the answers
 * of Start and End.
 */
#include "app/frame/LoadingQueue.h"

#include <algorithm>

bool LoadingQueue::Start(const std::u16string& text) {
    bool first = queue_.empty();
    if (first) {
        position_ = 0;
    }
    queue_.push_back(text);
    return first;
}

bool LoadingQueue::End(const std::u16string& text) {
    auto found = std::find(queue_.begin(), queue_.end(), text);
    if (found == queue_.end()) {
        return false;
    }
    queue_.erase(found);
    return queue_.empty();
}

void LoadingQueue::Tick() {
    position_ += kStep;
    // The eleventh tick takes the position past 50, back to 0, and moves the front text to the
    // back.
    if (position_ > kRange) {
        position_ = 0;
        if (!queue_.empty()) {
            queue_.push_back(queue_.front());
            queue_.pop_front();
        }
    }
}
