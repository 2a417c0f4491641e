/*
 * Loads script test cases from every ".cases" file in the scripts folder into one list of Case
 * records, in sorted path order. LoadAll finds the files and passes each to LoadFile. LoadFile
 * splits the file's lines at "====" lines into cases, reads each case's expectation lines up to
 * "----" through ParseExpectation, and hands the remaining lines to JoinScript as the script.
 * ReadLines drops a trailing carriage return from each line, so files with either line ending
 * split the same way. JoinScript then puts CR LF back between script lines.
 */
#include "ScriptCases.h"

#include "helpers/TextConversion.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ScriptCases {

namespace {

// A file that cannot be opened fails the first getline, so it yields no lines and therefore no
// cases.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

Expectation ParseExpectation(const std::string& line) {
    // Splits at the first colon only: "calls: 3" gives kind "calls" and argument "3", while
    // "no-run" gives kind "no-run" with an empty argument.
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
        return {line, ""};
    }
    // Only spaces right after the colon are skipped; the rest of the argument, trailing spaces
    // included, is kept as written.
    size_t start = line.find_first_not_of(' ', colon + 1);
    return {line.substr(0, colon), start == std::string::npos ? "" : line.substr(start)};
}

// Scripts are joined with CR LF, as the editor hands them over.
std::u16string JoinScript(const std::vector<std::string>& lines, size_t first, size_t last) {
    std::string text;
    for (size_t i = first; i < last; ++i) {
        text += lines[i];
        // No break follows the last line, so the lines "a" and "b" become "a\r\nb".
        if (i + 1 < last) {
            text += "\r\n";
        }
    }
    return Larkwheel::Helper::Utf8ToWide(text);
}

void LoadFile(const std::filesystem::path& path, std::vector<Case>& cases) {
    std::vector<std::string> lines = ReadLines(path);
    size_t start = 0;
    int index = 0;
    // Each pass takes one case, from start up to the next "====" line or the end of the file; a
    // "====" line at the very end adds no empty case.
    while (start < lines.size()) {
        size_t end = start;
        while (end < lines.size() && lines[end] != "====") {
            ++end;
        }
        Case item;
        item.file = path.stem().string();
        // The default name counts the cases of each file from 1 (case1, case2, ...); a "name:"
        // line replaces it.
        item.name = "case" + std::to_string(++index);
        size_t separator = start;
        while (separator < end && lines[separator] != "----") {
            // Blank lines and lines starting with '#' are skipped as comments.
            if (!lines[separator].empty() && lines[separator][0] != '#') {
                Expectation expectation = ParseExpectation(lines[separator]);
                if (expectation.kind == "name") {
                    item.name = expectation.argument;
                } else {
                    item.expectations.push_back(expectation);
                }
            }
            ++separator;
        }
        // Any block without "----", including the empty block between two adjacent "====" lines,
        // stops the whole load.
        if (separator == end) {
            throw std::runtime_error("case without '----' in " + path.string());
        }
        item.script = JoinScript(lines, separator + 1, end);
        cases.push_back(std::move(item));
        // Skips past the "====" line itself.
        start = end + 1;
    }
}

} // namespace

std::vector<Case> LoadAll() {
    // Found from the test data folder: a cached build may record this file's own path relative to
    // a build folder other than the one the tests run in.
    std::filesystem::path folder =
        std::filesystem::path(LARKWHEEL_TEST_DATA_DIR).parent_path() / "interpreter" / "scripts";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".cases") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration order is unspecified, so sorting keeps the cases in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
    std::vector<Case> cases;
    for (const auto& file : files) {
        LoadFile(file, cases);
    }
    return cases;
}

void PrintTo(const Case& item, std::ostream* out) {
    *out << item.file << ".cases: " << item.name;
}

} // namespace ScriptCases
