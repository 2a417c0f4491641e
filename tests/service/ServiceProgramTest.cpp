#include "ChannelExchange.h"
#include "data/SchedulerException.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/KernelObjectFolder.h"
#include "platform/kernel_objects/SharedMemory.h"
#include "service/core/CommandLine.h"
#include "support/OtherAccount.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace SchedulerService;
namespace fs = std::filesystem;

namespace {

// The processor time the process has used so far, in clock ticks (user and system, fields 14 and
// 15 of its stat line, after the name in parentheses).
long CpuTicks(pid_t process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string stat{std::istreambuf_iterator<char>(file), {}};
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) {
            user = std::stol(field);
        } else if (index == 15) {
            system = std::stol(field);
        }
    }
    return user + system;
}

fs::perms Permissions(const std::string& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

} // namespace

TEST(CommandLine, ReadsTheOptions) {
    CommandLine line = ParseCommandLine({"--data-dir", "/a b", "--instance=x1"});
    EXPECT_EQ(line.error, "");
    EXPECT_FALSE(line.showHelp);
    EXPECT_EQ(line.options.dataFolder, "/a b");
    EXPECT_EQ(line.options.instance, u"x1");
    EXPECT_EQ(ParseCommandLine({"--data-dir=/c"}).options.dataFolder, "/c");
    EXPECT_TRUE(ParseCommandLine({"--help"}).showHelp);
    EXPECT_TRUE(ParseCommandLine({}).options.dataFolder.empty());
    EXPECT_TRUE(ParseCommandLine({}).runJobs);
    EXPECT_FALSE(ParseCommandLine({"--no-jobs"}).runJobs);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"--data-dir"}, {"--data-dir="}, {"--instance"}, {"--verbose"}, {"extra"}}) {
        EXPECT_NE(ParseCommandLine(arguments).error, "") << arguments[0];
    }
}

TEST(ServiceProgram, MakesItsDataFolderServesAndStopsOnTerm) {
    TempFolder temp;
    std::string folder = temp / "new/data";
    std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(folder, instance);
    // A loaded machine may take longer to start the service than one exchange waits for it.
    EXPECT_NE(Exchange(instance, "<request><statement>SELECT count(*) AS n FROM Jobs</statement></request>")
                  .find("<n><![CDATA[0]]></n>"),
              std::string::npos);
    EXPECT_EQ(Permissions(folder), fs::perms::owner_all);
    for (const char* file : {"Larkwheel.sqlite", "LarkwheelLog.sqlite", "Settings.xml"}) {
        EXPECT_EQ(Permissions(folder + "/" + file), fs::perms::owner_read | fs::perms::owner_write) << file;
    }
    EXPECT_NE(TempFolder::Read(folder + "/Settings.xml").find(folder + "/LarkwheelLog.sqlite"),
              std::string::npos);
    EXPECT_EQ(service.Stop(), 0);
}

TEST(ServiceProgram, ASecondServiceForTheSameChannelsRefusesToStart) {
    TempFolder temp;
    std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess first(temp / "one", instance);
    AwaitService(instance); // the first one serves
    ShellCommand second = ServiceProcess::RunToItsEnd(temp / "two", instance);
    EXPECT_EQ(second.exitCode, 3);
    // Named by what the user knows it by: the data folder the running one serves.
    EXPECT_NE(second.output.find("Another scheduler service already runs as the instance '" + instance +
                                 "', on the data folder '" + (temp / "one") + "'; this one does not start."),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(temp / "two")) << "the refused service touched its data folder";
    EXPECT_NE(ExchangeOnce(instance, "<request/>").find("status=\"success\""), std::string::npos);
}

// An account without a home it can write in and without /run/user/<uid> (a system account, or a
// user whose session has not made that folder yet) has no folder for the channels' kernel objects:
// the service says which folder it tried and why it could not make it.
TEST(ServiceProgram, WithoutAFolderForKernelObjectsNamesTheFolderItTried) {
    if (std::string why = OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const passwd* account = getpwuid(OtherAccount::Uid());
    const std::string home = account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
    const std::string tried = Platform::KernelObjectFolderPath("/run/user", OtherAccount::Uid(), home);
    if (tried.empty() || access(fs::path(tried).parent_path().c_str(), F_OK) == 0) {
        GTEST_SKIP() << "the other account has a folder for kernel objects here: " << tried;
    }
    TempFolder temp;
    // The other account's own folder, which it reaches through the test's.
    ASSERT_EQ(chmod(temp.Path().c_str(), 0711), 0);
    const std::string own = temp / "other";
    fs::create_directory(own);
    ASSERT_EQ(chown(own.c_str(), OtherAccount::Uid(), OtherAccount::Gid()), 0);
    ASSERT_EQ(chmod(own.c_str(), 0700), 0);
    const std::string errors = own + "/stderr.txt";
    const std::string program = ServiceProcess::Program();
    const std::string data = own + "/data";
    const std::string instance = ServiceProcess::UniqueInstance();
    const int exitCode = OtherAccount::Run([&] {
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0 || dup2(file, 2) != 2) {
            return 254;
        }
        execl(program.c_str(), program.c_str(), "--data-dir", data.c_str(), "--instance", instance.c_str(),
              static_cast<char*>(nullptr));
        return 253;
    });
    const std::string told = TempFolder::Read(errors);
    EXPECT_EQ(exitCode, 3) << told;
    EXPECT_NE(told.find("Cannot create the kernel object '"), std::string::npos) << told;
    EXPECT_NE(told.find("' in the folder '" + tried + "' in the user's home"), std::string::npos) << told;
    EXPECT_NE(told.find("'/run/user/" + std::to_string(OtherAccount::Uid()) + "' is used only when"),
              std::string::npos)
        << told;
}

TEST(ServiceProgram, AnswersHelpAndRefusesUnknownArguments) {
    ServiceProcess help("unused", "unused", {"--help"});
    EXPECT_EQ(help.Wait(), 0);
    ServiceProcess wrong("unused", "unused", {"--bogus"});
    EXPECT_EQ(wrong.Wait(), 2);
}

TEST(ServiceProgram, StopsPromptlyInTheMiddleOfALongStatement) {
    TempFolder temp;
    std::string instance = ServiceProcess::UniqueInstance();
    ServiceProcess service(temp / "data", instance);
    AwaitService(instance);
    std::string answer;
    std::thread slow([&] {
        try {
            answer = ExchangeOnce(
                instance, "<request><statement>WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                          "FROM c WHERE x &lt; 2000000000) SELECT max(x) AS m FROM c</statement></request>");
        } catch (const Scheduler::Exception& error) {
            answer = "failed: " + WideToUtf8(error.message);
        }
    });
    // The service has taken the request (it shows kWorking in the mailbox while it runs the
    // statements), and the statement runs once the service spends processor time on it (a fifth of
    // a second).
    auto mapping = Platform::SharedMemory::Create(
        WideToUtf8(Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance)).mapping),
        Scheduler::SharedMem::kMappingSize);
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(60));
    if (mapping) {
        Scheduler::SharedMem::Block block(mapping->Data());
        while (block.Length() != Scheduler::SharedMem::kWorking &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const long idle = CpuTicks(service.Id());
    while (CpuTicks(service.Id()) < idle + sysconf(_SC_CLK_TCK) / 5 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(mapping);
    EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "the statement did not run";
    // The statement would run for minutes: a stop that waited for it would not end by itself
    // (Stop kills after ten seconds, times the time factor, and answers 128 + 9).
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(service.Stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, WithTimeFactor(std::chrono::seconds(5)));
    slow.join();
    EXPECT_NE(answer.find("<ErrorCode>9</ErrorCode>"), std::string::npos) << answer; // SQLITE_INTERRUPT
}
