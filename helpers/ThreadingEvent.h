#pragma once

#include "helpers/Threading.h"

#include <memory>
#include <string>

namespace Platform {
class SharedEvent;
}

namespace Threading {

// A manual-reset event, named or unnamed (empty name), shared by every process of the user that
// opens the name. A new event starts set; an existing one keeps its state.
class Event : public SyncObject {
public:
    // Creates or opens the event; when that is refused as already existing or access denied, opens
    // the existing event for setting and resetting only. Throws Quorvane::Exception "Failed to create
    // event" when no event results.
    explicit Event(const std::u16string& name);
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Waits without a time limit until the event is set. The last error is then 0, or the failure's
    // code when the wait failed (an event opened for setting only cannot be waited on); a failed
    // wait returns like a successful one.
    void Lock() override;
    // Sets the event.
    void Unlock() override;

    // Sets the event when signalled is true, resets it when false.
    void SetState(bool signalled);

    const std::u16string& Name() const { return name_; }
    // What the owner resets, sets and waits on directly, and puts on wait lists.
    Platform::SharedEvent* Handle() const { return handle_.get(); }

private:
    std::u16string name_;
    std::unique_ptr<Platform::SharedEvent> handle_;
};

} // namespace Threading
