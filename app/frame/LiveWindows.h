#pragma once

#include <cstdint>

class wxEvent;
class wxEvtHandler;

// The windows that other threads may post events to. A thread never keeps a window pointer: it
// posts to the number the window registered under, and a post to a window that is gone is
// dropped, as Windows drops a message posted to a destroyed window. wxWidgets itself is used on
// the UI thread only; posting goes through wxQueueEvent, which is safe from any thread.
namespace LiveWindows {

using Id = uint64_t;

// UI thread. The window must unregister before it is destroyed.
Id Register(wxEvtHandler* window);
void Unregister(Id id);

// Any thread. Takes the event; answers false (and deletes the event) when the window is gone.
bool Post(Id id, wxEvent* event);

// Registers a window for as long as this object lives; a member of the window itself.
class Registration {
public:
    explicit Registration(wxEvtHandler* window) : id_(Register(window)) {}
    ~Registration() { Unregister(id_); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    Id GetId() const { return id_; }

private:
    Id id_;
};

} // namespace LiveWindows
