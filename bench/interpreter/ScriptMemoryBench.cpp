// Opens a long script three times (or <opens> times) as the editor does (a parse with the check
// pass on a worker thread of its own) and closes it again, printing the process's resident memory
// before, while the script is open and after each close, every figure taken after malloc_trim(0) so
// that only memory the program still holds counts, with what the program holds of the general
// allocator in all its arenas (in_use_mib) and the free memory the allocator keeps there
// (kept_free_mib, resident or not). A closed script must give its parse memory back: the memory in
// use after each close stays at the one before the first open.
//
//   interpreter_memory_bench [<lines> [<opens>]]
//
// The script (311 000 lines by default, about 5 MB) is made here: assignments, arithmetic,
// comparisons, texts and If/Else blocks, as a long hand-written script holds them.

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/NodeMemory.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>

using namespace Larkwheel;

namespace {

std::string MakeScript(long lines) {
    std::string script = "$b = 1\r\n$c = 0\r\n";
    long made = 2;
    for (long i = 0; made < lines; ++i) {
        const std::string k = std::to_string(i % 100);
        const std::string n = std::to_string(i);
        script += "$a" + k + " = " + n + " + $b\r\n";
        script += "$b = $a" + k + " * 2 - 1\r\n";
        script += "$s" + k + " = \"line text " + k + "\"\r\n";
        script += "If ($a" + k + " > $b) {\r\n";
        script += "  $c = $c + 10\r\n";
        script += "} Else {\r\n";
        script += "  $c = $c - 10\r\n";
        script += "}\r\n";
        script += "$d = ($b + 300) / 40\r\n";
        script += "$e = $d >= $c\r\n";
        made += 10;
    }
    return script;
}

// The resident memory of the process in MiB, after the C library has given back what it can.
double ResidentMiB() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

double PoolMiB() {
    return static_cast<double>(NodeMemory::HeldBytes()) / (1024.0 * 1024.0);
}

// What the program holds of the general allocator, in every arena (the worker's included): the bytes
// of its live allocations, and the free bytes the allocator keeps in its arenas.
double InUseMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double KeptFreeMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.fordblks) / (1024.0 * 1024.0);
}

void Print(const std::string& when) {
    std::cout << when << ": rss_mib=" << ResidentMiB() << " pools_mib=" << PoolMiB()
              << " in_use_mib=" << InUseMiB() << " kept_free_mib=" << KeptFreeMiB() << std::endl;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Parses and checks on a thread of its own, as the editor's background check does.
std::unique_ptr<LarkwheelParser> Open(const std::u16string& script) {
    std::unique_ptr<LarkwheelParser> parser;
    std::thread worker([&] {
        parser = std::make_unique<LarkwheelParser>();
        parser->Parse(script);
    });
    worker.join();
    return parser;
}

} // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 311000;
    const int opens = argc > 2 ? std::atoi(argv[2]) : 3;
    std::u16string script = Helper::Utf8ToWide(MakeScript(lines));
    std::cout << "script: lines=" << lines << " bytes=" << script.size() << std::endl;
    try {
        Print("before");
        for (int open = 1; open <= opens; ++open) {
            auto start = std::chrono::steady_clock::now();
            std::unique_ptr<LarkwheelParser> parser = Open(script);
            const double openSeconds = SecondsSince(start);
            Print("open " + std::to_string(open) + ", while open");
            start = std::chrono::steady_clock::now();
            parser.reset();
            const double closeSeconds = SecondsSince(start);
            Print("open " + std::to_string(open) + ", after close");
            std::cout << "open " << open << ": open_s=" << openSeconds << " close_s=" << closeSeconds
                      << std::endl;
        }
    } catch (const Helper::Exception& failure) {
        std::cerr << Helper::WideToUtf8(failure.message) << "\n";
        return 1;
    }
    return 0;
}
