#pragma once

#include <deque>
#include <string>

// What the status bar shows of the loads that background threads report: a queue of texts, one
// per load in progress, whose front is on display, and the position of the moving progress bar.
// The bar runs from 5 to 50 in steps of 5, one step per tick, then starts again at 0; each time
// it starts again the front text goes to the back, so several loads take turns. The queue alone
// says what is loading: an end that matches no entry changes nothing, so a text shows exactly
// while its load runs and the bar runs exactly while a text shows.
class LoadingQueue {
public:
    static constexpr int kRange = 50;
    static constexpr int kStep = 5;

    // A load starts: its text joins the back and shows. True when it is the only load, so that
    // the bar and its ticks start.
    bool Start(const std::u16string& text);
    // A load ends: the first entry with its text leaves the queue. True when that took the last
    // entry, so that the bar and its ticks stop; an end without an entry of its text answers false.
    bool End(const std::u16string& text);
    // One tick of the bar.
    void Tick();

    bool Loading() const { return !queue_.empty(); }
    int Count() const { return static_cast<int>(queue_.size()); }
    int Position() const { return position_; }
    // The text on display: the front of the queue, or "".
    std::u16string Front() const { return queue_.empty() ? std::u16string() : queue_.front(); }
    const std::deque<std::u16string>& Queue() const { return queue_; }

private:
    int position_ = 0;
    std::deque<std::u16string> queue_;
};
