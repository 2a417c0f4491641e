// The service on a disk that has run full: it starts, keeps the settings file it cannot rewrite
// and serves what is stored. The disk is a small memory file system, mounted in a mount namespace
// of the service's own (so nothing outside sees it, and it goes with the service).
#include "data/ChannelProtocol.h"
#include "data/SchedulerException.h"
#include "data/SharedMemClient.h"
#include "helpers/TextConversion.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::string Exchange(const Scheduler::SharedMem::ChannelNames& names, const std::string& request) {
    Scheduler::SharedMem::Client client(names.semaphore, names.mapping, names.serverEvent, names.clientEvent);
    std::vector<char> bytes(request.begin(), request.end());
    bytes.push_back('\0');
    std::vector<char> response;
    client.Transact(bytes, response);
    return std::string(response.begin(), response.end());
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

TEST(ServiceOnAFullDisk, StartsKeepsTheOldSettingsFileAndServesWhatIsStored) {
    ShellCommand probe = ShellCommand::Run("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt'");
    if (probe.exitCode != 0) {
        GTEST_SKIP() << "this machine lets no test mount a file system of its own: " << probe.output;
    }
    TempFolder temp;
    // A data folder as a service with its scheduler leaves it, with the scheduler's log entries.
    const std::string stored = temp / "stored";
    {
        const std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(stored, instance);
        Exchange(Scheduler::SharedMem::LogDatabaseChannel(Utf8ToWide(instance)), "<request/>");
        ASSERT_EQ(service.Stop(), 0);
    }
    // The same folder on a full disk, with the settings file of an earlier build, which the service
    // would rewrite. The script ends once the service has ended, telling what the disk then holds.
    const std::string disk = temp / "disk";
    const std::string oldSettings = "<configuration>an earlier build's settings</configuration>\n";
    std::filesystem::create_directory(disk);
    temp.Write("old-settings", oldSettings);
    const std::string instance = ServiceProcess::UniqueInstance();
    const std::string script =
        "mount -t tmpfs -o size=4m,mode=0700 tmpfs " + Quoted(disk) + " && cp -a " + Quoted(stored + "/.") +
        " " + Quoted(disk) + " && cp " + Quoted(temp / "old-settings") + " " +
        Quoted(disk + "/Settings.xml") + " && { dd if=/dev/zero of=" + Quoted(disk + "/fill") +
        " bs=4k 2>/dev/null; true; } && " + Quoted(ServiceProcess::Program()) + " --data-dir " +
        Quoted(disk) + " --instance " + instance + " & " + "echo $! > " + Quoted(temp / "pid") +
        "; wait $!; cat " + Quoted(disk + "/Settings.xml") + " > " + Quoted(temp / "settings-after") +
        "; ls -A " + Quoted(disk) + " > " + Quoted(temp / "listing");
    ShellCommand run;
    std::thread namespaced([&] { run = ShellCommand::Run("unshare -m sh -c " + Quoted(script)); });

    // The service serves the stored log over its channel (which lies outside the full disk).
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(60));
    std::string answer;
    while (answer.empty() && std::chrono::steady_clock::now() < deadline) {
        try {
            answer = Exchange(Scheduler::SharedMem::LogDatabaseChannel(Utf8ToWide(instance)),
                              "<request><statement>SELECT SimpleLogEntry AS e FROM SimpleLog WHERE "
                              "SimpleLogEntry='The scheduler started.'</statement></request>");
        } catch (const Scheduler::Exception&) {
            // not serving yet
        }
    }
    EXPECT_NE(answer.find("The scheduler started."), std::string::npos) << answer;

    while (TempFolder::Read(temp / "pid").empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(std::stoi(TempFolder::Read(temp / "pid")), SIGTERM);
    namespaced.join();

    EXPECT_NE(run.output.find("Cannot rewrite '" + disk +
                              "/Settings.xml' (There is not enough space on the disk); the old file stays."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(TempFolder::Read(temp / "settings-after"), oldSettings);
    const std::string listing = TempFolder::Read(temp / "listing");
    EXPECT_EQ(listing.find(".tmp"), std::string::npos) << "a temporary file was left: " << listing;
}

} // namespace
