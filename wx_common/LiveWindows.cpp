#include "wx_common/LiveWindows.h"

#include <mutex>
#include <unordered_map>

wxDEFINE_EVENT(EVT_WINDOW_MESSAGE, wxThreadEvent);

namespace LiveWindows {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<WindowHandle, wxEvtHandler*> windows;
    WindowHandle lastHandle = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

WindowHandle Register(wxEvtHandler* window) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> hold(table.mutex);
    WindowHandle handle = ++table.lastHandle;
    table.windows.emplace(handle, window);
    return handle;
}

void Unregister(WindowHandle handle) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> hold(table.mutex);
    table.windows.erase(handle);
}

bool IsWindow(WindowHandle handle) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> hold(table.mutex);
    return table.windows.count(handle) != 0;
}

bool PostWindowMessage(WindowHandle handle, int message, int wParam, long lParam) {
    Table& table = TheTable();
    // Queued while the entry is held, so the window cannot be destroyed in between; events still
    // queued when it is destroyed are discarded with it.
    std::lock_guard<std::mutex> hold(table.mutex);
    auto found = table.windows.find(handle);
    if (found == table.windows.end()) {
        return false;
    }
    auto* event = new wxThreadEvent(EVT_WINDOW_MESSAGE, message);
    event->SetInt(wParam);
    event->SetExtraLong(lParam);
    wxQueueEvent(found->second, event);
    return true;
}

} // namespace LiveWindows
