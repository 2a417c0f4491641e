#include "app/application/DialogHelpKey.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/window.h>

DialogHelpKey::DialogHelpKey(std::function<void()> showDefaultTopic)
    : showDefaultTopic_(std::move(showDefaultTopic)) {
    wxEvtHandler::AddFilter(this);
}

DialogHelpKey::~DialogHelpKey() {
    wxEvtHandler::RemoveFilter(this);
}

int DialogHelpKey::FilterEvent(wxEvent& event) {
    // The key arrives first as a char hook, before the focused control sees it.
    if (event.GetEventType() != wxEVT_CHAR_HOOK) {
        return Event_Skip;
    }
    const auto& key = static_cast<const wxKeyEvent&>(event);
    // dynamic_cast, not wxDynamicCast: the macro casts to the class before it checks the kind, which
    // is undefined for a frame.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (key.GetKeyCode() != WXK_F1 || key.GetModifiers() != wxMOD_NONE || window == nullptr ||
        dynamic_cast<wxDialog*>(wxGetTopLevelParent(window)) == nullptr) {
        return Event_Skip;
    }
    showDefaultTopic_();
    return Event_Processed;
}
