#include "app/frame/LiveWindows.h"

#include <wx/event.h>

#include <map>
#include <memory>
#include <mutex>

namespace LiveWindows {

namespace {

struct Table {
    std::mutex lock;
    std::map<Id, wxEvtHandler*> windows;
    Id next = 1;
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

Id Register(wxEvtHandler* window) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    Id id = table.next++;
    table.windows[id] = window;
    return id;
}

void Unregister(Id id) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    table.windows.erase(id);
}

bool Post(Id id, wxEvent* event) {
    std::unique_ptr<wxEvent> owned(event);
    Table& table = TheTable();
    // The lock is held while the event is queued, so the window cannot finish unregistering (and
    // go) in between; a queued event of a window that goes later is deleted with the window.
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.windows.find(id);
    if (found == table.windows.end()) {
        return false;
    }
    wxQueueEvent(found->second, owned.release());
    return true;
}

} // namespace LiveWindows
