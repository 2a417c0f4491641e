/*
 * ParseCommandLine reads the arguments in one pass and stops at the first error. Each argument is
 * tried as a flag, then as one of the two value options through TakeValue, and anything else is
 * refused. TakeValue moves the shared index past a separate value, so the loop never reads that
 * value as an argument.
 */
#include "service/core/CommandLine.h"

#include "helpers/TextConversion.h"

namespace SchedulerService {

namespace {

// Takes the value of an option given as "--name value" or "--name=value"; answers false when the
// argument is another option.
bool TakeValue(const std::vector<std::string>& arguments, size_t& i, const std::string& name,
               std::string& value, std::string& error) {
    const std::string& argument = arguments[i];
    // rfind at position 0 is a prefix test, so "--data-dir=/tmp/x" yields "/tmp/x".
    if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
    } else if (argument == name) {
        // A bare option as the last argument still answers true, so the caller reports a missing
        // value rather than an unknown argument.
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value.";
            return true;
        }
        value = arguments[++i];
    } else {
        return false;
    }
    // "--instance=" gives an empty value, which is refused like a missing one.
    if (value.empty()) {
        error = name + " needs a value.";
    }
    return true;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // The error check in the condition ends the loop at the first fault, so later arguments are
    // never looked at.
    for (size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        std::string instance;
        if (arguments[i] == "--help" || arguments[i] == "-h") {
            line.showHelp = true;
        } else if (arguments[i] == "--no-jobs") {
            line.runJobs = false;
        } else if (TakeValue(arguments, i, "--data-dir", line.options.dataFolder, line.error)) {
        } else if (TakeValue(arguments, i, "--instance", instance, line.error)) {
            line.options.instance = Utf8ToWide(instance);
        } else {
            line.error = "Unknown argument '" + arguments[i] + "'.";
        }
    }
    return line;
}

std::string UsageText() {
    return "Usage: larkwheel-scheduler [--data-dir DIR] [--instance NAME] [--no-jobs]\n"
           "The Larkwheel scheduler service: keeps the job and log databases, serves them to Larkwheel and "
           "runs the scheduled jobs.\n"
           "  --data-dir DIR   data folder (default $XDG_DATA_HOME/Larkwheel, else "
           "~/.local/share/Larkwheel)\n"
           "  --instance NAME  serve channels of that name beside the user's own service (tests)\n"
           "  --no-jobs        serve the databases but run no jobs\n";
}

} // namespace SchedulerService
