/*
 * Runs script checks on one worker thread, which shares pending_, done_ and discarded_ with the UI
 * thread under one mutex. Submit and Discard wake the worker. It frees discarded parsers first,
 * then parses the pending text with the lock released. It keeps the result only when no unclaimed
 * result is held or the held one is older, then calls finished_ unlocked. LatestCheck, on the UI
 * thread, holds the parser it accepted.
 */
#include "app/editor/BackgroundCheck.h"

#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <vector>

std::unique_ptr<Larkwheel::LarkwheelParser> CheckScript(const std::u16string& text) {
    auto parser = std::make_unique<Larkwheel::LarkwheelParser>();
    std::vector<std::u16string> ignored; // the check shows nothing of what it finds
    try {
        parser->ParseCollectingErrors(text, ignored);
    } catch (...) {
        // The look-ups work on whatever the parse built before it failed.
    }
    return parser;
}

BackgroundCheck::BackgroundCheck(std::function<void()> finished)
    : finished_(std::move(finished)), worker_([this] { Work(); }) {}

BackgroundCheck::~BackgroundCheck() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void BackgroundCheck::Submit(uint64_t generation, std::string utf8) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace(generation, std::move(utf8));
    }
    wake_.notify_all();
}

std::optional<BackgroundCheck::Result> BackgroundCheck::TakeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Result> taken = std::move(done_);
    done_.reset();
    return taken;
}

void BackgroundCheck::Discard(std::unique_ptr<Larkwheel::LarkwheelParser> parser) {
    if (parser == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        discarded_.push_back(std::move(parser));
    }
    wake_.notify_all();
}

void BackgroundCheck::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value() || !discarded_.empty(); });
        if (!discarded_.empty()) {
            // Freed outside the lock, so Submit and TakeFinished never wait on a long free. This
            // runs before the stop check.
            std::vector<std::unique_ptr<Larkwheel::LarkwheelParser>> freeing = std::move(discarded_);
            discarded_.clear();
            lock.unlock();
            freeing.clear();
            lock.lock();
            continue;
        }
        if (stopping_) {
            return;
        }
        auto [generation, utf8] = std::move(*pending_);
        pending_.reset();
        lock.unlock();
        Result result{generation, CheckScript(Larkwheel::Helper::Utf8ToWide(utf8))};
        lock.lock();
        if (!done_ || done_->generation < result.generation) {
            done_ = std::move(result);
        }
        // finished_ runs unlocked, so it may call Submit or TakeFinished without deadlocking.
        lock.unlock();
        finished_();
        lock.lock();
    }
}

LatestCheck::LatestCheck() : parser_(std::make_unique<Larkwheel::LarkwheelParser>()) {}

LatestCheck::~LatestCheck() = default;

bool LatestCheck::Offer(BackgroundCheck::Result result,
                        std::unique_ptr<Larkwheel::LarkwheelParser>* released) {
    // With generation 5 held, a result of 7 is taken, and the old parser goes to released. A later
    // result of 6 is dropped into released. A null parser, or generation 0, never counts as newer.
    const bool newer = result.parser != nullptr && result.generation > generation_;
    if (newer) {
        generation_ = result.generation;
        std::swap(parser_, result.parser);
    }
    if (released != nullptr) {
        *released = std::move(result.parser);
    }
    return newer;
}
