/*
 * Runs a job's script in this process and turns each way the run can end into a JobOutcome, so
 * that no exception leaves RunJobScript. A script whose error is still set is Failed, one where
 * only built-in calls failed is SomeFailed, and any other run is Succeeded.
 */
#include "service/job/JobScriptRun.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"

#include <exception>
#include <new>

namespace SchedulerService {

namespace {

// With one failure the sentence is singular; with 3 it reads "...but 3 built-in function calls
// failed; the last: " followed by the last failure's message.
std::u16string FailedCallsText(int failures, const std::u16string& lastFailure) {
    if (failures == 1) {
        return u"The script ran to its end, but 1 built-in function call failed: " + lastFailure;
    }
    return u"The script ran to its end, but " + Larkwheel::Helper::IntToWString(failures) +
           u" built-in function calls failed; the last: " + lastFailure;
}

JobOutcome OutcomeOfRun(const Larkwheel::ErrorObject& error) {
    // A set error wins over counted failures: a run with both is Failed and carries the error's
    // message, not the failure count.
    if (error.error) {
        return {JobOutcome::Kind::Failed, error.GetMessage()};
    }
    if (error.failures > 0) {
        return {JobOutcome::Kind::SomeFailed, FailedCallsText(error.failures, error.lastFailure)};
    }
    return {JobOutcome::Kind::Succeeded, u"The script ran to its end."};
}

} // namespace

JobOutcome RunJobScript(const std::u16string& script) {
    // What a lack of memory interrupted, for the run's description.
    const char16_t* doing = u"parse the script";
    try {
        Larkwheel::LarkwheelParser parser;
        parser.Parse(script);
        // Moved on only after Parse returns, so a lack of memory while constructing the parser or
        // parsing names parsing, and one during Run names running.
        doing = u"run the script";
        parser.Run();
        return OutcomeOfRun(parser.error);
    } catch (const std::bad_alloc&) {
        return {JobOutcome::Kind::Failed, u"There was not enough memory to " + std::u16string(doing) + u"."};
    } catch (const Larkwheel::Helper::Exception& exception) {
        return {JobOutcome::Kind::Failed, exception.message};
    } catch (const std::exception& exception) {
        return {JobOutcome::Kind::Failed, Larkwheel::Helper::Utf8ToWide(exception.what())};
    } catch (...) {
        // Anything that is not a std::exception or the helper's Exception still ends as a Failed
        // outcome instead of leaving the job program.
        return {JobOutcome::Kind::Failed, u"Unexpected error!"};
    }
}

} // namespace SchedulerService
