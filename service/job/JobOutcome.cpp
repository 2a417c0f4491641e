/*
 * Turns a job outcome into the text of a result file and back, using one table of kind names for
 * both directions. Formatting writes the kind's name, a line feed, then the description as UTF-8,
 * cut so the whole text stays within kLongestJobResultFile. Parsing accepts only a first line that
 * matches a name in that table exactly.
 */
#include "service/job/JobOutcome.h"

#include "helpers/TextConversion.h"
#include "helpers/TextCut.h"

#include <array>
#include <utility>

namespace SchedulerService {

namespace {

const std::array<std::pair<JobOutcome::Kind, std::string_view>, 3> kKindNames{{
    {JobOutcome::Kind::Succeeded, "Succeeded"},
    {JobOutcome::Kind::SomeFailed, "SomeFailed"},
    {JobOutcome::Kind::Failed, "Failed"},
}};

} // namespace

std::string FormatJobOutcome(const JobOutcome& outcome) {
    std::string text;
    for (const auto& [kind, name] : kKindNames) {
        if (kind == outcome.kind) {
            text = name;
        }
    }
    text += '\n';
    // The cut leaves room for the name line: after "SomeFailed\n" (11 bytes) the description gets
    // at most 1 048 576 - 11 = 1 048 565 bytes.
    return text + Larkwheel::Helper::CutToLength(Larkwheel::Helper::WideToUtf8(outcome.description),
                                                 kLongestJobResultFile - text.size());
}

std::optional<JobOutcome> ParseJobOutcome(std::string_view text) {
    // Everything after the first line feed is the description, line feeds included; a text with no
    // line feed, or a first line such as "Failed\r", gives none.
    size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view name = text.substr(0, lineEnd);
    for (const auto& [kind, kindName] : kKindNames) {
        if (name == kindName) {
            return JobOutcome{kind, Larkwheel::Helper::Utf8ToWide(text.substr(lineEnd + 1))};
        }
    }
    return std::nullopt;
}

} // namespace SchedulerService
