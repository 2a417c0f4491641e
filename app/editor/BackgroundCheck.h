#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Larkwheel {
class LarkwheelParser;
}

// The editor's check of its script, off the UI thread: the texts handed in are parsed one at a time
// on a worker of their own. Requests coalesce: a text handed in while another waits replaces it,
// so the worker always goes on with the newest text. A finished check is kept until the UI thread
// takes it; a newer finished one replaces it. `finished` is called on the worker after each check
// (to post a wake-up to the UI thread); it must not touch any window.
class BackgroundCheck {
public:
    struct Result {
        uint64_t generation = 0; // of the text it saw; higher is newer
        std::unique_ptr<Larkwheel::LarkwheelParser> parser;
    };

    explicit BackgroundCheck(std::function<void()> finished);
    // Waits for the check under way, if any (one parse), and ends the worker.
    ~BackgroundCheck();
    BackgroundCheck(const BackgroundCheck&) = delete;
    BackgroundCheck& operator=(const BackgroundCheck&) = delete;

    // Queues the text (UTF-8, up to its first NUL) as the given generation.
    void Submit(uint64_t generation, std::string utf8);
    // The newest finished check not taken yet.
    std::optional<Result> TakeFinished();
    // Hands over a parser that is no longer needed: the worker frees it, since freeing the
    // entities of a long script takes time the UI thread does not have.
    void Discard(std::unique_ptr<Larkwheel::LarkwheelParser> parser);

private:
    void Work();

    std::function<void()> finished_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<std::pair<uint64_t, std::string>> pending_;
    std::optional<Result> done_;
    std::vector<std::unique_ptr<Larkwheel::LarkwheelParser>> discarded_;
    std::thread worker_;
};

// The result of the newest check the editor has taken; answers its look-ups. A result for an
// older text than the one held is dropped, whatever order results arrive in.
class LatestCheck {
public:
    LatestCheck();
    ~LatestCheck();

    // Takes the result when it is newer than the one held; false (and the result dropped)
    // otherwise. `released` receives the parser that is no longer held (the replaced or the dropped one).
    bool Offer(BackgroundCheck::Result result,
               std::unique_ptr<Larkwheel::LarkwheelParser>* released = nullptr);
    uint64_t Generation() const { return generation_; }
    Larkwheel::LarkwheelParser& Parser() { return *parser_; }

private:
    uint64_t generation_ = 0;
    std::unique_ptr<Larkwheel::LarkwheelParser> parser_;
};

// Parses the text as the editor's check does: errors are collected and dropped, failures
// swallowed; the parser keeps whatever the parse built.
std::unique_ptr<Larkwheel::LarkwheelParser> CheckScript(const std::u16string& text);
