/*
 * Tests how a transaction sends its statements as one batch on commit, and how each commit then
 * raises per-table version counters whose named change events wake waiters. A recording client
 * connection collects every request, and each test drains those requests with TakeRequests. A
 * second, direct connection reads counters and table contents without appearing in those records.
 * ChangeEventInstance sets, for one scope, the service instance that change event names are built
 * from. ChangePeer runs a separate waiter program whose exit code and result file report what it
 * saw.
 */
#include "RecordingConnection.h"
#include "ServiceFixture.h"
#include "TestRow.h"
#include "data/db/DataObjectVersion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "support/TimeFactor.h"
#include "support/UniqueObjectName.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Passed to posix_spawn so the peer inherits this process's environment.
extern "C" char** environ;

using namespace DataManager;
using Scheduler::Db::DataObjectVersion;

namespace {

// Names this process's change events after a service instance while it lives.
class ChangeEventInstance {
public:
    // Change events named while this object lives carry the given instance, so readers of another
    // instance wait on other events.
    explicit ChangeEventInstance(const std::string& instance) {
        DataObjectVersion::SetChangeEventInstance(Utf8ToWide(instance));
    }
    // The destructor clears the instance, so a later scope can set another one, as
    // TwoInstancesNeverWakeEachOther does. Copying is deleted so that only one object clears it.
    ~ChangeEventInstance() { DataObjectVersion::SetChangeEventInstance(u""); }
    ChangeEventInstance(const ChangeEventInstance&) = delete;
    ChangeEventInstance& operator=(const ChangeEventInstance&) = delete;
};

class ChangeRegistration : public ServiceFixture {
protected:
    // Reads through the direct connection, so checking a counter adds nothing to the requests
    // recorded on db.
    int32_t Version(const std::u16string& table) { return DataObjectVersion::GetVersion(*other, table); }

    // Only SettingName is set; the insert statement checked below shows SettingValue sent as ''.
    std::unique_ptr<TestRow> NewRow(const std::u16string& name) {
        auto row = std::make_unique<TestRow>();
        row->SetField(u"SettingName", name);
        return row;
    }

    RecordingConnection db{NewClient(MainChannel())};
    std::unique_ptr<SharedMemSqliteConnection> other = NewConnection(MainChannel());
};

// Commit is refused with -1 before Begin and again after a finished commit. Only the begun commit
// sends anything: an empty batch, and no counter raise.
TEST_F(ChangeRegistration, CommitBeforeBeginSendsNothing) {
    std::unique_ptr<Transaction> transaction(db.BeginTransaction());
    ExpectSchedulerError([&] { transaction->Commit(); }, -1, u"Transaction not started.");
    transaction->Begin();
    transaction->Commit();
    ExpectSchedulerError([&] { transaction->Commit(); }, -1, u"Transaction not started.");
    EXPECT_EQ(db.TakeRequests(), std::vector<Request>{Batch({})});
}

// The row saved first holds the name "taken", so the later duplicate fails the whole batch at
// commit.
TEST_F(ChangeRegistration, ABatchTravelsWithItsCommitAndFailsAsAWhole) {
    NewRow(u"taken")->Save(db);
    const int32_t versionBefore = Version(u"Settings");
    db.TakeRequests();

    std::unique_ptr<Transaction> transaction(db.BeginTransaction());
    transaction->Begin();
    auto first = NewRow(u"first");
    first->Save(db);
    auto duplicate = NewRow(u"taken"); // refused by the unique index on SettingName
    duplicate->Save(db);
    EXPECT_TRUE(db.TakeRequests().empty()); // new rows need no existence query; the rest waits
    try {
        transaction->Commit();
        ADD_FAILURE() << "the duplicate name was accepted";
    } catch (const Scheduler::Exception& error) {
        // The constraint code reaches the caller through Scheduler::Exception, and the message is
        // streamed to help diagnose a mismatch.
        EXPECT_EQ(error.code, 2067) << WideToUtf8(error.message); // SQLITE_CONSTRAINT_UNIQUE
    }
    std::vector<Request> requests = db.TakeRequests();
    ASSERT_EQ(requests.size(), 1u); // one request and no counter raised
    // The failed request still carried four entries.
    EXPECT_EQ(requests[0].size(), 4u);
    EXPECT_EQ(other->Execute(u"SELECT SettingName FROM Settings"),
              (ResultSet{{{u"SettingName", u"taken"}}})); // nothing of the batch stayed
    // The counter is unchanged because the raise is sent only after a successful batch.
    EXPECT_EQ(Version(u"Settings"), versionBefore);

    // The failed batch stays until a rollback; begun again, the transaction starts empty.
    EXPECT_TRUE(transaction->IsStarted());
    transaction->Rollback();
    // A second rollback with nothing pending is accepted without an error.
    transaction->Rollback();
    transaction->Begin();
    auto second = NewRow(u"second");
    second->Save(db);
    transaction->Commit();
    EXPECT_EQ(
        db.TakeRequests(),
        (std::vector<Request>{Batch({u"INSERT INTO Settings(SettingID,SettingName,SettingValue) VALUES ('" +
                                     second->GetPrimaryKeyValue() + u"','second','')"}),
                              VersionRaise(u"Settings")}));
    // One commit raises the counter by exactly one.
    EXPECT_EQ(Version(u"Settings"), versionBefore + 1);
}

// Saving a row that was stored before sends only the query asking whether it exists; the update
// itself waits for the commit.
TEST_F(ChangeRegistration, ASaveInsideAStartedTransactionOnlyAsksWhetherItsRowExists) {
    auto row = NewRow(u"stored");
    row->Save(db);
    db.TakeRequests();
    row->SetField(u"SettingValue", u"changed");
    std::unique_ptr<Transaction> transaction(db.BeginTransaction());
    transaction->Begin();
    row->Save(db);
    EXPECT_EQ(db.TakeRequests().size(), 1u); // the existence query
    EXPECT_TRUE(other->Execute(u"SELECT * FROM Settings WHERE SettingValue='changed'").empty());
    // Destroying an uncommitted transaction clears db's current transaction and discards its held
    // statements.
    transaction.reset(); // dropped without a commit: nothing is sent
    EXPECT_EQ(db.GetCurrentTransaction(), nullptr);
    EXPECT_TRUE(db.TakeRequests().empty());
    EXPECT_TRUE(other->Execute(u"SELECT * FROM Settings WHERE SettingValue='changed'").empty());
}

// The duplicate "Jobs" is raised only once. The raises follow the sorted names, not the order they
// were added: ExpandedScheduledItems, Jobs, Settings.
TEST_F(ChangeRegistration, CountersRiseInTheOrderOfTheTableNames) {
    std::unique_ptr<Transaction> transaction(db.BeginTransaction());
    transaction->Begin();
    for (const char16_t* table : {u"Settings", u"Jobs", u"ExpandedScheduledItems", u"Jobs"}) {
        transaction->AddChangedTable(table);
    }
    transaction->Commit();
    EXPECT_EQ(db.TakeRequests(), (std::vector<Request>{Batch({}), VersionRaise(u"ExpandedScheduledItems"),
                                                       VersionRaise(u"Jobs"), VersionRaise(u"Settings")}));
    EXPECT_EQ(Version(u"Jobs"), 1);
    // A table that was never added keeps counter 0.
    EXPECT_EQ(Version(u"JobGroups"), 0);
    // Begun again, the transaction keeps its set and raises the counters once more.
    transaction->Begin();
    // The changed-table set survives the commit, so this empty commit raises Jobs from 1 to 2.
    transaction->Commit();
    EXPECT_EQ(Version(u"Jobs"), 2);
    EXPECT_EQ(Version(u"ExpandedScheduledItems"), 2);
}

TEST_F(ChangeRegistration, CounterRowsAreTheServicesAlone) {
    // Constructing the object reads its row, so the requests are drained before checking that the
    // refused calls send nothing.
    DataObjectVersion version(u"Jobs", db);
    db.TakeRequests();
    ExpectSchedulerError([&] { version.Save(db); }, -1, u"DataObjectVersion save not available.");
    ExpectSchedulerError([&] { version.Remove(db); }, -1, u"DataObjectVersion delete not available.");
    EXPECT_TRUE(db.TakeRequests().empty());
    EXPECT_TRUE(version.Exists(db));

    // An empty name is refused with 201 by all three calls before anything is sent.
    for (auto action :
         std::vector<std::function<void()>>{[&] { DataObjectVersion::IncrementVersion(u"", db); },
                                            [&] { DataObjectVersion::GetVersion(db, u""); },
                                            [&] { DataObjectVersion::InsertVersion(u"", db); }}) {
        ExpectSchedulerError(action, 201, u"DataObjectName is required for the DataObjectVersion.");
    }
    EXPECT_TRUE(db.TakeRequests().empty());
    ExpectSchedulerError([&] { DataObjectVersion::GetVersion(db, u"NoSuchTable"); }, 201,
                         u"DataObjectVersion not found.");
    // An unknown table makes the update match no row, which is not treated as an error, while
    // GetVersion above reports not found.
    DataObjectVersion::IncrementVersion(u"NoSuchTable", db); // changes nothing, no error
}

// The unique suffix gives this table its own event, so no other test shares it.
TEST_F(ChangeRegistration, ANameWithAQuoteIsEscapedInTheStatementOnly) {
    const std::u16string unique = Utf8ToWide(UniqueObjectName("Table"));
    DataObjectVersion::IncrementVersion(u"it's" + unique, db);
    // The quote is doubled inside the SQL literal, while the event name below keeps it as written.
    EXPECT_EQ(db.TakeRequests(),
              std::vector<Request>{{u"UPDATE DataObjectVersions SET UpdateID=UpdateID + 1 WHERE "
                                    u"DataObjectName='it''s" +
                                    unique + u"'"}});
    Threading::Event* event = DataObjectVersion::GetChangeEvent(u"it's" + unique);
    EXPECT_EQ(event->Name(), u"Global\\Tellmarsh.Larkwheel.DbObjectEvents.it's" + unique);
    EXPECT_FALSE(event->Handle()->IsSet()); // the pulse left it reset
}

// No instance is set here, so the name is the prefix followed by the table. Events are cached per
// table name: the same name returns the same pointer, and another name returns a new one.
TEST(ChangeEvents, OneEventPerTableMadeReset) {
    const std::u16string table = Utf8ToWide(UniqueObjectName("Table"));
    Threading::Event* event = DataObjectVersion::GetChangeEvent(table);
    EXPECT_EQ(event->Name(), u"Global\\Tellmarsh.Larkwheel.DbObjectEvents." + table);
    EXPECT_FALSE(event->Handle()->IsSet());
    EXPECT_EQ(DataObjectVersion::GetChangeEvent(table), event);
    EXPECT_NE(DataObjectVersion::GetChangeEvent(table + u"2"), event);
}

// The peer program (tests/peers/DataChangePeer.cpp) as a separate process.
class ChangePeer {
public:
    explicit ChangePeer(std::vector<std::string> arguments) {
        // argv[0] is the peer's path. The argv pointers point into the strings of arguments, which
        // live until posix_spawn has returned.
        arguments.insert(arguments.begin(), LARKWHEEL_BINARY_DIR "/bin/data_change_peer");
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        // posix_spawn needs argv ended by a null pointer.
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }
    // If no exit was observed, the peer is killed and reaped so no stray or zombie process
    // outlives the test.
    ~ChangePeer() {
        if (!exitCode_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The exit code once the peer has ended, without waiting.
    std::optional<int> ExitCode() {
        // With WNOHANG, waitpid returns the pid only once the peer has ended. The code is then
        // cached, because a reaped pid cannot be waited for again.
        int status = 0;
        if (!exitCode_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            // A peer ended by a signal reports 128 plus its number; SIGKILL (9) gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

TEST_F(ChangeRegistration, AWaiterInAnotherProcessWakesAndSeesTheRaisedCounter) {
    ChangeEventInstance events(instance);
    const std::u16string readyName = Utf8ToWide(UniqueObjectName("PeerReady"));
    Threading::Event ready(readyName);
    // The ready event starts reset, so the wait below returns only once the peer sets it.
    ready.SetState(false);
    const std::string resultFile = folder / "peer-result";
    const auto limit = WithTimeFactor(std::chrono::milliseconds(30000));
    // The peer gets the instance, the table, the ready event name, the result file and its time
    // limit in milliseconds.
    ChangePeer peer({instance, "Settings", WideToUtf8(readyName), resultFile, std::to_string(limit.count())});
    ASSERT_EQ(Platform::WaitForObject(*ready.Handle(), static_cast<uint32_t>(limit.count())),
              Platform::kWaitObject0);

    // A pulse wakes only those waiting at that instant, and the peer may not be inside its wait
    // yet: commit again until it has seen a change and ended, as every reader of the counters
    // would.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (int attempt = 0; !peer.ExitCode() && std::chrono::steady_clock::now() < deadline; ++attempt) {
        // Each save outside a transaction commits on its own and raises the Settings counter.
        NewRow(u"change " + IntToWString(attempt))->Save(db);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(peer.ExitCode(), std::optional<int>(0));
    int before = -1;
    int after = -1;
    // The peer writes two counters: the one it read before waiting and the one it read after
    // waking.
    std::ifstream(resultFile) >> before >> after;
    // A before value of 0 shows the peer read the counter before any raise. An after value between
    // 1 and the current counter shows it read a counter that had been raised.
    EXPECT_EQ(before, 0);
    EXPECT_GE(after, 1);
    EXPECT_LE(after, Version(u"Settings"));
}

TEST_F(ChangeRegistration, TwoInstancesNeverWakeEachOther) {
    // Another instance's readers, waiting on the event of the same table.
    const std::string otherInstance = ServiceProcess::UniqueInstance();
    Threading::Event* otherEvent = nullptr;
    {
        ChangeEventInstance events(otherInstance);
        otherEvent = DataObjectVersion::GetChangeEvent(u"Settings");
    }
    ChangeEventInstance events(instance);
    Threading::Event* ownEvent = DataObjectVersion::GetChangeEvent(u"Settings");
    ASSERT_NE(ownEvent->Name(), otherEvent->Name());

    std::atomic<bool> stop{false};
    std::atomic<bool> ownWoke{false};
    std::atomic<bool> otherWoke{false};
    // Each waiter polls in 50 ms slices, so it can notice the stop flag, and marks itself woken on
    // the first signalled wait.
    auto waitOn = [&](Threading::Event* event, std::atomic<bool>& woke) {
        while (!stop && !woke) {
            woke = Platform::WaitForObject(*event->Handle(), 50) == Platform::kWaitObject0;
        }
    };
    std::thread ownWaiter(waitOn, ownEvent, std::ref(ownWoke));
    std::thread otherWaiter(waitOn, otherEvent, std::ref(otherWoke));
    // A pulse wakes only those inside their wait at that instant: commit until this instance's
    // waiter has seen one; the other instance's waiter waited through all of them.
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(30));
    while (!ownWoke && std::chrono::steady_clock::now() < deadline) {
        // Raised through the direct connection while this instance is set, so only this instance's
        // event is pulsed.
        DataObjectVersion::IncrementVersion(u"Settings", *other);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The other waiter never wakes, so the stop flag is what ends its loop before the join.
    stop = true;
    ownWaiter.join();
    otherWaiter.join();
    EXPECT_TRUE(ownWoke.load());
    EXPECT_FALSE(otherWoke.load());
}

} // namespace
