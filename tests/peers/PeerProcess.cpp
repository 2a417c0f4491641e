#include "peers/LoopbackPeers.h"
#include "support/FileBytes.h"
#include "support/TimeFactor.h"

#include <Poco/Environment.h>
#include <Poco/File.h>
#include <Poco/Path.h>
#include <Poco/TemporaryFile.h>
#include <Poco/Thread.h>

#include <charconv>
#include <random>
#include <stdexcept>

namespace Larkwheel::Testing {

namespace {

const std::chrono::seconds kStartLimit = WithTimeFactor(std::chrono::seconds(15));

// The peers need the system's Python, which carries the Debian server modules.
std::string PythonExecutable() {
    return Poco::Environment::get("LARKWHEEL_TEST_PYTHON", "/usr/bin/python3");
}

} // namespace

// The name holds a random part besides the process id: a folder left behind by a process that
// crashed would otherwise come back, with its old files (a peer's stale ready file among them), to
// a later process that gets the same id.
TemporaryFolder::TemporaryFolder()
    : path_(Poco::TemporaryFile::tempName() + "-" + std::to_string(std::random_device()())) {
    Poco::File(path_).createDirectories();
}

TemporaryFolder::~TemporaryFolder() {
    try {
        Poco::File(path_).remove(true);
    } catch (const Poco::Exception&) {
        // A folder left behind in the temporary folder is no reason to fail a test.
    }
}

std::string TemporaryFolder::operator/(const std::string& relative) const {
    return path_ + "/" + relative;
}

PeerProcess::PeerProcess(const std::string& script, std::vector<std::string> arguments) {
    const std::string readyFile = work_ / "ready";
    arguments.insert(arguments.begin(), {std::string(LARKWHEEL_PEERS_DIR) + "/" + script, "--ready-file",
                                         readyFile, "--log-file", work_ / "peer.log"});
    process_ = std::make_unique<Poco::ProcessHandle>(
        Poco::Process::launch(PythonExecutable(), arguments, work_.Path(), &input_, nullptr, nullptr));
    try {
        WaitUntilListening(readyFile);
    } catch (...) {
        Poco::Process::kill(*process_);
        process_->wait();
        throw;
    }
}

PeerProcess::~PeerProcess() {
    input_.close();
    try {
        Poco::Process::kill(*process_);
        process_->wait();
    } catch (const Poco::Exception&) {
        // Already gone.
    }
}

std::string PeerProcess::LogText() const {
    return ReadBytes(work_ / "peer.log");
}

void PeerProcess::WaitUntilListening(const std::string& readyFile) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = ReadBytes(readyFile);
        if (!text.empty()) {
            unsigned value = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || value == 0 || value > 65535)
                throw std::runtime_error("peer announced a bad port: " + text);
            port_ = static_cast<uint16_t>(value);
            return;
        }
        if (!Poco::Process::isRunning(*process_))
            throw std::runtime_error("peer ended before it listened:\n" + LogText());
        Poco::Thread::sleep(10);
    }
    throw std::runtime_error("peer did not listen within its start limit:\n" + LogText());
}

} // namespace Larkwheel::Testing
