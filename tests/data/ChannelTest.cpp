#include "ScriptedService.h"
#include "data/ChannelProtocol.h"
#include "data/SchedulerException.h"
#include "data/SharedMemClient.h"
#include "helpers/TextConversion.h"
#include "helpers/ThreadingEvent.h"
#include "helpers/ThreadingSemaphore.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "service/ChannelExchange.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace Scheduler::SharedMem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<char> Bytes(const std::string& text) {
    return std::vector<char>(text.begin(), text.end());
}

// A request document asking the service to answer `value` back, padded with blanks to exactly
// `size` bytes with its NUL, so that the request's chunk boundaries fall where a test wants them.
std::vector<char> EchoRequest(const std::string& value, size_t size) {
    std::string head = "<request><statement><![CDATA[SELECT '" + value + "' AS v]]></statement></request>";
    EXPECT_LE(head.size() + 1, size);
    head.append(size - head.size() - 1, ' ');
    head += '\0';
    return Bytes(head);
}

std::string EchoedValue(const std::vector<char>& response) {
    std::string text(response.begin(), response.end());
    size_t start = text.find("<v><![CDATA[");
    size_t end = text.find("]]></v>");
    return start == std::string::npos || end == std::string::npos
               ? "<no value in " + text.substr(0, 200) + ">"
               : text.substr(start + 12, end - start - 12);
}

// Where a client stops speaking in the middle of an exchange.
enum class GiveUpPoint {
    AfterOpener,
    AfterFirstRequestChunk,
    AfterEndOfRequest,
    AfterFirstResponseChunk,
    AfterWholeRequestTaken // a request in one word, once the service has taken it
};

// Speaks the client's side of the protocol up to `point` and then lets the semaphore go without a
// further word, as a client does that gives up at its step limit or dies in the middle of an
// exchange. `firstResponseWord`, when given, takes the service's word at AfterFirstResponseChunk.
void GiveUpExchange(const ChannelNames& names, const std::vector<char>& request, GiveUpPoint point,
                    int32_t* firstResponseWord = nullptr) {
    Threading::Semaphore semaphore(names.semaphore);
    Threading::Event serverEvent(names.serverEvent);
    Threading::Event clientEvent(names.clientEvent);
    auto mapping = Platform::SharedMemory::Create(WideToUtf8(names.mapping), kMappingSize);
    ASSERT_TRUE(mapping);
    Block block(mapping->Data());
    auto say = [&](int32_t word) {
        block.SetLength(word);
        clientEvent.SetState(true);
    };
    auto awaitWordOtherThan = [&](int32_t word) {
        Clock::time_point deadline = Clock::now() + WithTimeFactor(std::chrono::seconds(30));
        while (block.Length() == word && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(block.Length(), word);
    };
    semaphore.Lock();
    if (point == GiveUpPoint::AfterWholeRequestTaken) {
        ASSERT_TRUE(IsLastChunk(block.Length())) << block.Length();
        std::memcpy(block.Payload(), request.data(), request.size());
        say(WholeRequest(static_cast<int32_t>(request.size())));
        awaitWordOtherThan(WholeRequest(static_cast<int32_t>(request.size())));
        ASSERT_EQ(block.Length(), kWorking);
        semaphore.Unlock();
        return;
    }
    say(kOpener);
    awaitWordOtherThan(kOpener);
    if (point != GiveUpPoint::AfterOpener) {
        size_t first = std::min(request.size(), size_t(kMaxChunk));
        std::memcpy(block.Payload(), request.data(), first);
        say(static_cast<int32_t>(first));
        awaitWordOtherThan(static_cast<int32_t>(first));
        if (point != GiveUpPoint::AfterFirstRequestChunk) {
            say(kEnd);
            if (point == GiveUpPoint::AfterFirstResponseChunk) {
                awaitWordOtherThan(kEnd);
                if (firstResponseWord) {
                    *firstResponseWord = block.Length();
                }
            } else {
                // The service resets the client event as it takes the end of the request, and
                // from then on runs the request.
                Clock::time_point deadline = Clock::now() + WithTimeFactor(std::chrono::seconds(30));
                while (clientEvent.Handle()->IsSet() && Clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ASSERT_FALSE(clientEvent.Handle()->IsSet());
            }
        }
    }
    semaphore.Unlock();
}

// Waits until every thread of the process has stopped: a stop signal takes effect some time after
// it was sent, and a thread that runs on meanwhile may still take the next word.
bool AllThreadsStopped(pid_t process) {
    const Clock::time_point deadline = Clock::now() + WithTimeFactor(std::chrono::seconds(30));
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    for (;;) {
        bool stopped = true;
        for (const auto& task : std::filesystem::directory_iterator(tasks)) {
            std::ifstream stat(task.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // The state follows the command name, which stands in parentheses.
            size_t close = line.rfind(')');
            stopped =
                stopped && close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
        }
        if (stopped) {
            return true;
        }
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Waits until the channel's mailbox shows the word, or a word it is not, for up to 30 seconds
// (times the build's time factor); answers whether it did.
bool MailboxShows(const Block& block, const std::function<bool(int32_t)>& shows) {
    const Clock::time_point deadline = Clock::now() + WithTimeFactor(std::chrono::seconds(30));
    while (!shows(block.Length())) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ChannelTest : public testing::Test {
protected:
    std::unique_ptr<Client> NewClient() {
        ChannelNames names = MainDatabaseChannel(Utf8ToWide(instance));
        return std::make_unique<Client>(names.semaphore, names.mapping, names.serverEvent, names.clientEvent);
    }
    // The service, once it serves: a loaded machine may take longer to start it than one exchange
    // waits for it.
    std::unique_ptr<ServiceProcess> StartService() {
        std::unique_ptr<ServiceProcess> service = StartServiceProcess();
        AwaitService(instance);
        return service;
    }
    std::unique_ptr<ServiceProcess> StartServiceProcess() {
        return std::make_unique<ServiceProcess>(folder / "data", instance);
    }
    // The channel's mailbox, as a client maps it.
    std::unique_ptr<Platform::SharedMemory> MapMailbox() {
        return Platform::SharedMemory::Create(WideToUtf8(MainDatabaseChannel(Utf8ToWide(instance)).mapping),
                                              kMappingSize);
    }

    TempFolder folder;
    std::string instance = ServiceProcess::UniqueInstance();
};

TEST_F(ChannelTest, RequestsOnAndAcrossChunkBoundariesArriveWhole) {
    auto service = StartService();
    auto client = NewClient();
    for (size_t size : {size_t(kMaxChunk), size_t(kMaxChunk) + 1, size_t(2) * kMaxChunk + 7}) {
        std::string value(size / 2, 'a');
        value.back() = 'z';
        std::vector<char> response;
        client->Transact(EchoRequest(value, size), response);
        EXPECT_EQ(EchoedValue(response), value) << size;
    }
}

TEST_F(ChannelTest, AnEmptyRequestIsAnsweredWithAFailureDocument) {
    auto service = StartService();
    std::vector<char> response{'s', 't', 'a', 'l', 'e'};
    NewClient()->Transact({}, response);
    std::string text(response.begin(), response.end());
    EXPECT_NE(text.find("<result status=\"failure\">"), std::string::npos) << text;
}

TEST_F(ChannelTest, AResponseOfThreeChunksArrivesWhole) {
    auto service = StartService();
    std::string value(2 * kMaxChunk + 1000, 'x');
    for (size_t i = 0; i < value.size(); i += 4099) {
        value[i] = static_cast<char>('a' + i % 26);
    }
    std::vector<char> response;
    NewClient()->Transact(EchoRequest(value, value.size() + 200), response);
    EXPECT_GT(response.size(), size_t(2) * kMaxChunk);
    EXPECT_EQ(EchoedValue(response), value);
}

TEST_F(ChannelTest, WithoutServiceTheOpenerTimesOutAndTheNextExchangeWorksOnceItIsUp) {
    auto client = NewClient();
    std::vector<char> response;
    Clock::time_point start = Clock::now();
    try {
        client->Transact(EchoRequest("one", 100), response);
        FAIL() << "an exchange without a service succeeded";
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.code, -1);
        EXPECT_EQ(error.message, u"ScheduledJobs service is not responding.");
    }
    // The opener waits five seconds; a slower build may take longer to give up, never less.
    const Clock::duration waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    EXPECT_LT(waited, std::chrono::seconds(5) + WithTimeFactor(std::chrono::seconds(2)));
    EXPECT_TRUE(response.empty());

    auto service = StartService();
    client->Transact(EchoRequest("two", 100), response);
    EXPECT_EQ(EchoedValue(response), "two");
}

TEST_F(ChannelTest, ARequestInOneWordIsAnsweredWithAMarkedLastChunk) {
    auto service = StartService();
    std::vector<char> response;
    NewClient()->Transact(EchoRequest("in order", 100), response);
    ChannelNames names = MainDatabaseChannel(Utf8ToWide(instance));
    Threading::Semaphore semaphore(names.semaphore);
    Threading::Event clientEvent(names.clientEvent);
    auto mapping = Platform::SharedMemory::Create(WideToUtf8(names.mapping), kMappingSize);
    ASSERT_TRUE(mapping);
    Block block(mapping->Data());
    semaphore.Lock();
    // An exchange that ended in order leaves the service's last chunk: the next request may go in
    // one word, written with its payload before the service hears anything.
    ASSERT_TRUE(IsLastChunk(block.Length())) << block.Length();
    const std::vector<char> request = EchoRequest("one word", 100);
    std::memcpy(block.Payload(), request.data(), request.size());
    block.SetLength(WholeRequest(static_cast<int32_t>(request.size())));
    clientEvent.SetState(true);
    const Clock::time_point deadline = Clock::now() + WithTimeFactor(std::chrono::seconds(30));
    while (!IsLastChunk(block.Length()) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(IsLastChunk(block.Length())) << block.Length();
    const char* answer = block.Payload();
    EXPECT_EQ(EchoedValue(std::vector<char>(answer, answer + ChunkLength(block.Length()))), "one word");
    semaphore.Unlock();
}

TEST_F(ChannelTest, ARequestInOneWordThatTheServiceDoesNotTakeInTimeNeverRuns) {
    auto service = StartService();
    auto client = NewClient();
    std::vector<char> response;
    client->Transact(EchoRequest("in order", 100), response); // the next request goes in one word
    const std::string insert = "<request><statement><![CDATA[INSERT INTO Settings(SettingID,SettingName,"
                               "SettingValue) VALUES ('late','late','1')]]></statement></request>";
    kill(service->Id(), SIGSTOP);
    ASSERT_TRUE(AllThreadsStopped(service->Id()));
    try {
        client->Transact(Bytes(insert + '\0'), response);
        FAIL() << "an exchange with a stopped service succeeded";
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.message, u"ScheduledJobs service is not responding.");
    }
    kill(service->Id(), SIGCONT);
    // The service answers whatever the client left in the mailbox before the next exchange begins.
    auto mapping = MapMailbox();
    ASSERT_TRUE(mapping);
    Block block(mapping->Data());
    EXPECT_TRUE(MailboxShows(block, [](int32_t word) { return word == kAccepted || IsLastChunk(word); }));
    const std::string count = "<request><statement><![CDATA[SELECT count(*) AS v FROM Settings WHERE "
                              "SettingID='late']]></statement></request>";
    client->Transact(Bytes(count + '\0'), response);
    EXPECT_EQ(EchoedValue(response), "0");
}

TEST_F(ChannelTest, AClientWaitingWhileTheServiceStartsIsAnswered) {
    auto client = NewClient();
    auto mapping = MapMailbox();
    ASSERT_TRUE(mapping);
    Block block(mapping->Data());
    std::vector<char> response;
    auto exchange =
        std::async(std::launch::async, [&] { client->Transact(EchoRequest("early", 100), response); });
    // The client waits for an answer to its opener.
    EXPECT_TRUE(MailboxShows(block, [](int32_t word) { return word == kOpener; }));
    auto service = StartServiceProcess();
    exchange.get();
    EXPECT_EQ(EchoedValue(response), "early");
}

TEST_F(ChannelTest, AServiceKilledMidExchangeFailsTheExchangeSoon) {
    auto service = StartService();
    auto client = NewClient();
    std::vector<char> response;
    client->Transact(EchoRequest("warm", 100), response); // the service is up
    const std::string slow =
        "<request><statement><![CDATA[WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM c WHERE x < 1000000000) SELECT max(x) AS m FROM c]]></statement></request>";
    auto mapping = MapMailbox();
    ASSERT_TRUE(mapping);
    Block block(mapping->Data());
    auto exchange = std::async(std::launch::async, [&] { client->Transact(Bytes(slow + '\0'), response); });
    // The service has taken the request and runs it.
    EXPECT_TRUE(MailboxShows(block, [](int32_t word) { return word == kWorking; }));
    service->Kill();
    Clock::time_point killed = Clock::now();
    try {
        exchange.get();
        FAIL() << "the exchange survived the service";
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.message, u"ScheduledJobs service stopped during the exchange.");
    }
    EXPECT_LT(Clock::now() - killed, WithTimeFactor(std::chrono::seconds(2)));

    auto restarted = StartService();
    client->Transact(EchoRequest("again", 100), response);
    EXPECT_EQ(EchoedValue(response), "again");
}

TEST_F(ChannelTest, TwoThreadsOnTwoClientsNeverInterleave) {
    auto service = StartService();
    std::atomic<int> mismatches{0};
    auto work = [&](char letter) {
        auto client = NewClient();
        for (int i = 0; i < 8; ++i) {
            // Over one chunk each way, so interleaved chunks would mix the two values.
            std::string value(kMaxChunk + 5000 + i, letter);
            std::vector<char> response;
            client->Transact(EchoRequest(value, value.size() + 100), response);
            mismatches += EchoedValue(response) != value;
        }
    };
    std::thread first(work, 'p');
    std::thread second(work, 'q');
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(ChannelTest, MakingAndDroppingClientsDoesNotDisturbAnExchangeInFlight) {
    auto service = StartService();
    std::atomic<bool> done{false};
    auto churn = std::async(std::launch::async, [&] {
        while (!done) {
            NewClient().reset();
        }
    });
    auto client = NewClient();
    for (int i = 0; i < 20; ++i) {
        std::string value(300000 + i, 'k');
        std::vector<char> response;
        client->Transact(EchoRequest(value, value.size() + 100), response);
        ASSERT_EQ(EchoedValue(response), value) << i;
    }
    done = true;
    churn.get();
}

TEST_F(ChannelTest, AResponseLengthOutsideTheProtocolIsRejected) {
    for (int32_t answer : {kMaxChunk + 1, -7}) {
        std::string otherInstance = ServiceProcess::UniqueInstance();
        ChannelNames names = MainDatabaseChannel(Utf8ToWide(otherInstance));
        ScriptedService service(names, ScriptedService::Answer{answer, ""});
        Client client(names.semaphore, names.mapping, names.serverEvent, names.clientEvent);
        std::vector<char> response;
        try {
            client.Transact(Bytes("request"), response);
            FAIL() << "length " << answer << " was taken";
        } catch (const Scheduler::Exception& error) {
            EXPECT_EQ(error.message, u"ScheduledJobs service answered outside the protocol (chunk length " +
                                         Utf8ToWide(std::to_string(answer)) + u").");
        }
        EXPECT_TRUE(response.empty());
    }
}

TEST_F(ChannelTest, AClientThatGaveUpAtAnyStepDoesNotFailTheNext) {
    auto service = StartService();
    auto client = NewClient();
    ChannelNames names = MainDatabaseChannel(Utf8ToWide(instance));
    // Runs for minutes unless the service drops it.
    const std::string endless =
        "<request><statement><![CDATA[WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM c WHERE x < 100000000000) SELECT max(x) AS m FROM c]]></statement></request>";
    const std::vector<char> twoChunks = EchoRequest(std::string(kMaxChunk, 'r'), kMaxChunk + 200);
    const std::vector<char> twoChunkAnswer = EchoRequest(std::string(kMaxChunk + 10, 'a'), kMaxChunk + 200);
    struct Case {
        GiveUpPoint point;
        std::vector<char> request;
    };
    const Case cases[] = {{GiveUpPoint::AfterOpener, twoChunks},
                          {GiveUpPoint::AfterFirstRequestChunk, twoChunks},
                          {GiveUpPoint::AfterEndOfRequest, Bytes(endless + '\0')},
                          {GiveUpPoint::AfterFirstResponseChunk, twoChunkAnswer},
                          {GiveUpPoint::AfterWholeRequestTaken, Bytes(endless + '\0')}};
    for (const Case& step : cases) {
        SCOPED_TRACE(static_cast<int>(step.point));
        GiveUpExchange(names, step.request, step.point);
        std::vector<char> response;
        // The opener is taken within its five seconds although the dropped request would run on.
        client->Transact(EchoRequest("next", 100), response);
        EXPECT_EQ(EchoedValue(response), "next");
        client->Transact(EchoRequest("after", 100), response);
        EXPECT_EQ(EchoedValue(response), "after");
    }
}

// A result goes out while its rows are stepped: the first chunk of rows without end reaches the
// client, and a client that stops reading there leaves the service ready for the next one.
TEST_F(ChannelTest, AResultGoesOutWhileItsRowsAreSteppedAndAClientThatStopsReadingIsLeftBehind) {
    auto service = StartService();
    auto client = NewClient();
    const std::string endless =
        "<request><statement><![CDATA[WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM c WHERE x < 100000000000) SELECT x AS n FROM c]]></statement></request>";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int32_t first = 0;
        GiveUpExchange(MainDatabaseChannel(Utf8ToWide(instance)), Bytes(endless + '\0'),
                       GiveUpPoint::AfterFirstResponseChunk, &first);
        EXPECT_EQ(first, kMaxChunk); // a full chunk, neither the last nor one that starts again
        std::vector<char> response;
        client->Transact(EchoRequest("next", 100), response);
        EXPECT_EQ(EchoedValue(response), "next");
    }
}

} // namespace
