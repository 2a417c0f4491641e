#pragma once

#include "platform/kernel_objects/WaitableObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace Platform {

class SharedObjectFile;
struct SharedEventState;

// A manual-reset event, named (shared by every process of the user that opens the name) or unnamed
// (private to its creator). A set event stays set until it is reset; a set followed at once by a
// reset (a pulse) releases every thread that was waiting at that moment, in any process.
class SharedEvent final : public WaitableObject {
public:
    enum class Access {
        Full,
        // Set and reset only; a wait on such a handle fails with kErrorAccessDenied.
        ModifyOnly,
    };

    // Creates the event, or opens the existing one of that name, which keeps its state. A new event
    // starts set when initiallySet is true. An empty name makes a private unnamed event. Returns null
    // with the last error set on failure (kErrorAccessDenied: another account owns the name;
    // kErrorInvalidHandle: the name belongs to another kind of object). On success the last error is
    // kErrorAlreadyExists when the event existed, else kErrorSuccess.
    static std::unique_ptr<SharedEvent> Create(std::string_view name, bool initiallySet);

    // Opens an existing named event; null with kErrorFileNotFound when there is none.
    static std::unique_ptr<SharedEvent> Open(std::string_view name, Access access);

    ~SharedEvent() override;

    void Set();
    void Reset();
    bool IsSet() const;

private:
    SharedEvent(std::unique_ptr<SharedObjectFile> file, Access access);

    bool CanWait() const override;
    uint32_t BeginWait() override;
    std::atomic<uint32_t>& WakeWord() override;
    std::atomic<uint32_t>* SleeperCount() override;
    bool TryAcquire(uint32_t waitStart) override;

    std::unique_ptr<SharedObjectFile> file_;
    SharedEventState* state_;
    std::atomic<uint32_t>* sleepers_; // null in an event without a count of its sleepers
    Access access_;
};

} // namespace Platform
