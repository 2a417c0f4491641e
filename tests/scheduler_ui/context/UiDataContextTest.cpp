// The process-wide data context: its connections, its updater and its teardown.
#include "scheduler_ui/context/UiDataContext.h"

#include "data/db/DataObjectVersion.h"
#include "data/db/JobGroup.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "scheduler_ui/fixtures/SchedulerService.h"

namespace {

// The context is one per process, so each test tears it down to leave the next test without
// connections or updater.
class UiDataContextTest : public SchedulerServiceTest {
protected:
    void TearDown() override { UiDataContext::Instance().Teardown(); }
};

TEST_F(UiDataContextTest, ConnectionsReachTheServiceAndTheContextIsOne) {
    UiDataContext& context = UiDataContext::Instance();
    // Before InitDatabaseConnections the context holds neither connections nor an updater.
    EXPECT_EQ(context.GetMainDb(), nullptr);
    EXPECT_EQ(context.GetUpdater(), nullptr);
    context.InitDatabaseConnections(Instance());
    EXPECT_EQ(&UiDataContext::Instance(), &context);
    auto* mainDb = context.GetMainDb();
    ASSERT_NE(mainDb, nullptr);
    ASSERT_NE(context.GetLogDb(), nullptr);
    EXPECT_EQ(UiDataContext::Instance().GetMainDb(), mainDb);

    // A group saved through the test's own connection is seen through the context's, since both
    // reach the same service.
    SaveGroup(u"Reports");
    Scheduler::Db::Search::QueryJobGroups query;
    EXPECT_EQ(DataManager::Search::RunQuery(*context.GetMainDb(), query).size(), 1u);
    // The log database is reached through its own connection; its SimpleLog version is 0 on the
    // new service.
    EXPECT_EQ(Scheduler::Db::DataObjectVersion::GetVersion(*context.GetLogDb(), u"SimpleLog"), 0);
}

TEST_F(UiDataContextTest, UpdaterWaitsOnTheJobsThenTheJobGroupsEventAndTeardownEmptiesAll) {
    UiDataContext& context = UiDataContext::Instance();
    context.InitDatabaseConnections(Instance());
    context.StartUpdaterThread(0);
    auto updater = context.GetUpdater();
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->HasThread());
    // The updater waits on the Jobs change event first and the JobGroups one second; the
    // comparison checks that order.
    std::vector<Platform::WaitableObject*> expected{
        Scheduler::Db::DataObjectVersion::GetChangeEvent(u"Jobs")->Handle(),
        Scheduler::Db::DataObjectVersion::GetChangeEvent(u"JobGroups")->Handle()};
    EXPECT_EQ(updater->GetWaitHandles(), expected);

    // Destroying the updater clears the context's slot and stops the updater's thread.
    context.DestroyUpdater();
    EXPECT_EQ(context.GetUpdater(), nullptr);
    EXPECT_FALSE(updater->HasThread()) << "a released updater is stopped";
    // Teardown then releases both connections.
    context.Teardown();
    EXPECT_EQ(context.GetMainDb(), nullptr);
    EXPECT_EQ(context.GetLogDb(), nullptr);
}

// Teardown alone, without DestroyUpdater, must still stop a running updater and clear it.
TEST_F(UiDataContextTest, TeardownStopsAnUpdaterTheFrameDidNotDelete) {
    UiDataContext& context = UiDataContext::Instance();
    context.InitDatabaseConnections(Instance());
    context.StartUpdaterThread(0);
    auto updater = context.GetUpdater();
    context.Teardown();
    EXPECT_EQ(context.GetUpdater(), nullptr);
    EXPECT_FALSE(updater->HasThread());
}

} // namespace
