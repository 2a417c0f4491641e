#pragma once

#include <wx/eventfilter.h>

#include <functional>

// F1 in any dialog of the program opens the help book at its default topic, as F1 does in the
// dialogs of the Windows program (whose help request goes to the main frame). One filter, installed
// for the program's lifetime, sees the key before any dialog or control does, so no dialog needs a
// handler of its own. F1 in the main window is left to its own key table (the editor's topics).
class DialogHelpKey : public wxEventFilter {
public:
    // `showDefaultTopic` opens the help book at its default topic.
    explicit DialogHelpKey(std::function<void()> showDefaultTopic);
    ~DialogHelpKey() override;

    int FilterEvent(wxEvent& event) override;

private:
    std::function<void()> showDefaultTopic_;
};
