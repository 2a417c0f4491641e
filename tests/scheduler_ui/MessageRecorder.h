#pragma once

#include "scheduler_ui/LiveWindows.h"

#include <mutex>
#include <utility>
#include <vector>

// Stands in for a window that threads post to, and keeps what reached it (UI thread).
class MessageRecorder : public wxEvtHandler {
public:
    explicit MessageRecorder(int message) {
        Bind(EVT_WINDOW_MESSAGE, &MessageRecorder::OnMessage, this, message);
    }

    WindowHandle Handle() const { return live_.Handle(); }
    // The first parameters of the messages, in order of arrival.
    std::vector<int> Received() const { return received_; }

private:
    void OnMessage(wxThreadEvent& event) { received_.push_back(event.GetInt()); }

    std::vector<int> received_;
    LiveWindow live_{this};
};
