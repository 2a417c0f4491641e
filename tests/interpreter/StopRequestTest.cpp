#include "TestFunctions.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace Larkwheel;

namespace {

// A run asked to stop by another thread ends as an error ends it, wherever the request finds it:
// in a loop that runs nothing but its own lines, in a loop alone inside a group, or in a loop of
// loops. Nothing after the loop runs.
TEST(StopRequest, ABusyRunEndsAtItsNextStepAndRunsNothingAfterIt) {
    TestLibrary::EnsureTestFunctions();
    const char* loops[] = {
        "While (true) {\r\n  $n = $n + 1\r\n}",
        "$x = (While (true) { $n = $n + 1 })",
        "While (true) {\r\n  ForEach ($s In Test.List()) { $n = $n + 1 }\r\n}",
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        LarkwheelParser parser;
        parser.Parse(Helper::Utf8ToWide(std::string("$n = 0\r\n") + loop + "\r\n$after = 1\r\n"));
        std::promise<void> started;
        std::future<std::u16string> ended = std::async(std::launch::async, [&] {
            started.set_value();
            try {
                parser.Run();
            } catch (const Helper::Exception& failure) {
                return failure.message;
            }
            return std::u16string(u"(the run ended by itself)");
        });
        started.get_future().wait();
        parser.stop.Request();
        ASSERT_EQ(ended.wait_for(WithTimeFactor(std::chrono::seconds(30))), std::future_status::ready)
            << "the run went on after the stop";
        EXPECT_EQ(Helper::WideToUtf8(ended.get()), "The script was stopped.");
        EXPECT_EQ(parser.variables.Get(u"$after", u""), nullptr) << "a statement after the stop ran";
    }
}

// A run asked to stop before it starts runs no statement at all.
TEST(StopRequest, ARunStoppedBeforeItStartsRunsNothing) {
    TestLibrary::EnsureTestFunctions();
    LarkwheelParser parser;
    parser.Parse(u"$first = Test.Echo(\"a\")\r\n");
    parser.stop.Request();
    EXPECT_THROW(parser.Run(), Helper::Exception);
    EXPECT_EQ(parser.variables.Get(u"$first", u""), nullptr);
}

} // namespace
