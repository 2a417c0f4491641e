// Runs one Larkwheel script file and prints how long its parse (with the check pass) and its run
// took and the process's peak memory: "parse_ns=<n> run_ns=<n> peak_kib=<n>", then the text of the
// script's $result, when it sets one, as "result=<text>" so that the driver can check that the work
// was done. The benchmark driver (run.py) compares the figures with the same work done by python3
// and lua5.4.
//
//   interpreter_script_bench <script> [--parse-only] [--run-twice] [--no-trace] [--look-at-log-name]
//
// A line works out its steps at its first run, so the first run includes compiling the script's
// lines; --run-twice runs the parsed script a second time and prints that run's time as well
// ("run2_ns=<n>"), the run of lines already compiled.
//
// Every built-in function family is there. The helper log goes to <script>.log; --no-trace turns
// its per-call entries off, so that a call's share of the log can be told apart, and
// --look-at-log-name makes the log look at its name before every entry, as it does where the name
// cannot be watched. The script may
// also call Bench.MakeList(Count As numeric) -> array:string, which returns the strings "item0" ...
// "item<Count-1>".

#include "helpers/Exception.h"
#include "helpers/Log.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/LarkwheelParser.h"
#include "library/InstallFamilies.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

using namespace Larkwheel;

namespace {

class MakeList : public FunctionTemplate {
public:
    void Execute() override {
        int64_t count = GetArgument(1) ? GetArgument(1)->ToInt64() : 0;
        // Built as a library function would build it, without a second list of the texts.
        std::vector<Value*> items;
        items.reserve(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            // Each text is made with one allocation of its own size, as a library function that
            // knows its length makes it.
            char digits[24];
            char* end = std::to_chars(digits, digits + sizeof digits, i).ptr;
            char16_t text[4 + sizeof digits] = {u'i', u't', u'e', u'm'};
            std::copy(digits, end, text + 4);
            items.push_back(Value::CreateString(std::u16string(text, 4 + (end - digits))));
        }
        SetResult(Value::CreateArray(items, GetReturnType()));
    }
    std::u16string GetNamespace() const override { return u"Bench"; }
    std::u16string GetName() const override { return u"MakeList"; }
    std::u16string GetReturnType() const override { return u"array:string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"numeric"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Count"}; }
    FunctionTemplate* New(bool securityFlag, ErrorObject* errorObject) const override {
        return MakeInstance<MakeList>(securityFlag, errorObject);
    }
    std::u16string GetKey() const override { return GetName(); }
};

// The process's peak resident memory in KiB (VmHWM of /proc/self/status), or 0.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

int64_t NanosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: interpreter_script_bench <script> [--parse-only] [--run-twice] [--no-trace] "
                     "[--look-at-log-name]\n";
        return 2;
    }
    bool parseOnly = false;
    bool runTwice = false;
    bool trace = true;
    bool watchLogName = true;
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        parseOnly = parseOnly || option == "--parse-only";
        runTwice = runTwice || option == "--run-twice";
        trace = trace && option != "--no-trace";
        watchLogName = watchLogName && option != "--look-at-log-name";
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::string utf8((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::u16string script = Helper::Utf8ToWide(utf8);

    Helper::Log::Instance().SetNameWatch(watchLogName);
    Helper::Log::Instance().SetLogFile(Helper::Utf8ToWide(std::string(argv[1]) + ".log"), trace ? 0 : 1);
    Library::InstallAllFamilies();
    FunctionTemplateInstance<MakeList>();
    LarkwheelParser parser;
    try {
        auto start = std::chrono::steady_clock::now();
        parser.Parse(script);
        int64_t parseNs = NanosecondsSince(start);
        int64_t runNs = 0;
        if (!parseOnly) {
            start = std::chrono::steady_clock::now();
            parser.Run();
            runNs = NanosecondsSince(start);
        }
        std::cout << "parse_ns=" << parseNs << " run_ns=" << runNs;
        if (runTwice && !parseOnly && !parser.error.error) {
            start = std::chrono::steady_clock::now();
            parser.Run();
            std::cout << " run2_ns=" << NanosecondsSince(start);
        }
        std::cout << " peak_kib=" << PeakKiB() << "\n";
    } catch (const Helper::Exception& failure) {
        std::cerr << Helper::WideToUtf8(failure.message) << "\n";
        return 1;
    }
    if (parser.error.error) {
        std::cerr << Helper::WideToUtf8(parser.error.GetMessage()) << "\n";
        return 1;
    }
    if (const Value* result = parser.variables.Get(u"$result", u"")) {
        std::cout << "result=" << Helper::WideToUtf8(result->Text()) << "\n";
    }
    return 0;
}
