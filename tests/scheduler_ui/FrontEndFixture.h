#pragma once

#include "GuiSession.h"
#include "MessageBoxRecorder.h"
#include "SchedulerService.h"
#include "scheduler_ui/JobCommands.h"
#include "scheduler_ui/UiDataContext.h"
#include "support/DialogDriver.h"

#include <string>
#include <vector>

// The program's data context on a scheduler service of the test's own, with the job commands over
// it (the job scripts they open are listed), windows on the virtual display and the message boxes
// taken by the test.
class FrontEndTest : public SchedulerServiceTest {
protected:
    void SetUp() override {
        if (!GuiSession::Ensure()) {
            GTEST_SKIP() << "needs Xvfb";
        }
        SchedulerServiceTest::SetUp();
        data.InitDatabaseConnections(Instance());
    }
    void TearDown() override { data.Teardown(); }

    UiDataContext& data = UiDataContext::Instance();
    std::vector<std::u16string> openedScripts;
    JobCommands commands{data, nullptr,
                         [this](const std::u16string& jobId) { openedScripts.push_back(jobId); }};
    MessageBoxRecorder boxes;
};
