#pragma once

#include "data/SchedulerException.h"

#include <optional>
#include <string>
#include <utility>

class UiDataContext;

// A job that is gone (deleted by another window or another program) is named in what the user is
// told: the data layer's "Job not found." names none.

// "The job 'NAME' was not found: it has been deleted.", or without the name when it is not known.
std::u16string MissingJobMessage(const std::optional<std::u16string>& name);

// The job's name as the program last loaded its jobs, if it knew the job.
std::optional<std::u16string> LastKnownJobName(const UiDataContext& data, const std::u16string& jobId);

// Runs `load`, which reads the job; the job's not being found is thrown again with the job named.
template <typename Load>
auto NamingAMissingJob(const std::optional<std::u16string>& name, Load&& load) -> decltype(load()) {
    try {
        return std::forward<Load>(load)();
    } catch (const Scheduler::Exception& failure) {
        if (failure.code != Scheduler::Exception::kInvalidRow) {
            throw;
        }
        throw Scheduler::Exception(failure.code, MissingJobMessage(name));
    }
}
