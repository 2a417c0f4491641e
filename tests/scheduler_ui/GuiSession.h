#pragma once

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

// One wx application on a virtual X display of its own (Xvfb), shared by the window tests of this
// process and ended after the last test. Message boxes never reach the display: each test that
// shows windows decides the answers (MessageBoxRecorder.h).
namespace GuiSession {

// Starts the display and the application on first use; false when Xvfb is missing.
bool Ensure();

// Handles GTK's events, the events posted to windows and idle processing until the condition
// holds or the time (scaled for the build) is up; answers the condition. The default is longer
// than the lists' 30 s refresh interval, which catches a change whose event came while no thread
// waited for it.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(60));
// Handles events for the given time.
void Pump(std::chrono::milliseconds duration);

} // namespace GuiSession

// The base of tests that make windows: skips them without Xvfb.
class GuiTest : public testing::Test {
protected:
    void SetUp() override {
        if (!GuiSession::Ensure()) {
            GTEST_SKIP() << "needs Xvfb (scripts/packages.txt)";
        }
    }
};
