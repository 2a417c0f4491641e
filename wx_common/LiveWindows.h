#pragma once

#include <wx/event.h>

#include <cstdint>

// Threads never touch a window: they post messages to it through this table of the windows that
// are alive. A window enters the table when it is built and leaves it when it is destroyed, so a
// post to a window that is gone is dropped, and a handle is never given to another window.
//
// A message arrives on the UI thread as an EVT_WINDOW_MESSAGE event whose id is the message
// number, GetInt() its first and GetExtraLong() its second parameter; a window binds the numbers
// it serves with Bind(EVT_WINDOW_MESSAGE, handler, message).

using WindowHandle = uint64_t; // 0: no window

wxDECLARE_EVENT(EVT_WINDOW_MESSAGE, wxThreadEvent);

namespace LiveWindows {

// The first number of the program's own messages (WM_USER); each kind of window numbers the
// messages it serves up from it.
constexpr int kUser = 0x400;

// The handle of a new entry for the handler (UI thread).
WindowHandle Register(wxEvtHandler* window);
// Removes the entry; later posts to the handle are dropped (UI thread).
void Unregister(WindowHandle handle);
// Whether the handle names a window that is alive (any thread).
bool IsWindow(WindowHandle handle);
// Queues the message for the window; false, and nothing queued, when the window is gone (any
// thread).
bool PostWindowMessage(WindowHandle handle, int message, int wParam, long lParam);

} // namespace LiveWindows

// A window's entry in the table, for the life of this member of the window.
class LiveWindow {
public:
    explicit LiveWindow(wxEvtHandler* window) : handle_(LiveWindows::Register(window)) {}
    ~LiveWindow() { LiveWindows::Unregister(handle_); }
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    WindowHandle Handle() const { return handle_; }

private:
    WindowHandle handle_;
};
