// A program for the tests of System.Run. It records how it was started in the file named by
// RUN_PROBE_RECORD, one line each: "pid <id>", "cwd <working folder>", then "arg <argument>" per
// argument. With RUN_PROBE_DELAY_MS it waits that long first. The record appears at once, whole.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* record = std::getenv("RUN_PROBE_RECORD");
    if (record == nullptr) {
        return 2;
    }
    if (const char* delay = std::getenv("RUN_PROBE_DELAY_MS")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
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
