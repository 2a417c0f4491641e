// larkwheel-embed: writes a copy of a program whose resources are replaced by one resource.
//
//   larkwheel-embed <program> <output> <type> <name> <language> <data file>
//
// Type and name are numbers when they consist of digits only, texts otherwise. The build uses
// it to give vantrell.bin its placeholder script, through the same code as "Make an EXE", and each
// family module the list of the libraries it needs (program and output then being the same file).
#include "platform/settings/ResourceFile.h"
#include "platform/system/LastError.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

std::optional<uint16_t> ParseNumber(std::string_view text) {
    uint16_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

Platform::ResourceId ParseId(std::string_view text) {
    if (std::optional<uint16_t> number = ParseNumber(text)) {
        return *number;
    }
    return std::u16string(text.begin(), text.end()); // ids on the command line are ASCII
}

int Fail(const std::string& message) {
    std::cerr << "larkwheel-embed: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        return Fail("usage: larkwheel-embed <program> <output> <type> <name> <language> <data file>");
    }
    std::filesystem::path program = argv[1];
    std::filesystem::path output = argv[2];
    std::optional<uint16_t> language = ParseNumber(argv[5]);
    if (!language) {
        return Fail(std::string("not a language id: ") + argv[5]);
    }
    std::ifstream dataFile(argv[6], std::ios::binary);
    if (!dataFile) {
        return Fail(std::string("cannot read ") + argv[6]);
    }
    std::string data(std::istreambuf_iterator<char>(dataFile), {});

    std::error_code error;
    // The same file for both: its resources are replaced in place (a module's library list).
    if (!std::filesystem::equivalent(program, output, error)) {
        std::filesystem::copy_file(program, output, std::filesystem::copy_options::overwrite_existing, error);
    }
    if (error) {
        return Fail("cannot copy " + program.string() + " to " + output.string() + ": " + error.message());
    }
    if (!Platform::ReplaceResources(
            output, {Platform::Resource{ParseId(argv[3]), ParseId(argv[4]), *language, data}})) {
        return Fail("cannot write the resources of " + output.string() + " (error " +
                    std::to_string(Platform::GetLastError()) + ")");
    }
    return 0;
}
