#pragma once

#include "GuiSession.h"
#include "MessageBoxRecorder.h"
#include "SchedulerService.h"
#include "scheduler_ui/UiDataContext.h"
#include "support/DialogDriver.h"

#include <string>
#include <vector>

// The program's data context on a scheduler service of the test's own, with windows on the
// virtual display and the message boxes taken by the test.
class FrontEndTest : public SchedulerServiceTest {
protected:
    void SetUp() override {
        if (!GuiSession::Ensure()) {
            GTEST_SKIP() << "needs Xvfb";
        }
        SchedulerServiceTest::SetUp();
        UiDataContext::Instance().InitDatabaseConnections(nullptr, nullptr, Instance());
    }
    void TearDown() override { UiDataContext::Instance().Teardown(); }

    MessageBoxRecorder boxes;
};
