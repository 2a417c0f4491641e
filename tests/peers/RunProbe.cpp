// A program for the tests of System.Run. It records how it was started in the file named by
// RUN_PROBE_RECORD, one line each: "pid <id>", "cwd <working folder>", then "arg <argument>" per
// argument. With RUN_PROBE_WAIT_FOR it first waits until that file exists (for a minute at most, so
// that a test that never makes it leaves no program behind). The record appears at once, whole.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void WaitForFile(const char* path) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* record = std::getenv("RUN_PROBE_RECORD");
    if (record == nullptr) {
        return 2;
    }
    if (const char* go = std::getenv("RUN_PROBE_WAIT_FOR")) {
        WaitForFile(go);
    }
    char folder[4096] = "";
    if (getcwd(folder, sizeof folder) == nullptr) {
        return 3;
    }
    const std::string partial = std::string(record) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << "pid " << getpid() << "\ncwd " << folder << "\n";
        for (int i = 1; i < argc; ++i) {
            out << "arg " << argv[i] << "\n";
        }
    }
    return std::rename(partial.c_str(), record) == 0 ? 0 : 4;
}
