#pragma once

#include "service/core/RequestAnswer.h"

#include <mutex>
#include <string>

namespace SchedulerService {

class JobPrograms;

// The room kept aside on the data folder's disk (DataFolder's reserve file), given back while the
// service runs, once, to the first request that fails on the full disk: an abort of the run that
// fills the disk is then stored, and the scheduler ends the run. While the room is given back and
// the request runs again, the runs' job programs are paused, so that a run writing all it can does
// not take the room first. The reserve is made again at the service's next start with room.
class ReserveForRequests : public DiskFullRoom {
public:
    // Without `programs` (a service that runs no jobs) nothing is paused.
    ReserveForRequests(std::string reserveFile, JobPrograms* programs);

    bool Make() override;
    void Release() override;
    // No job program is paused from now on: before the programs' owner goes.
    void ForgetPrograms();

private:
    std::string reserveFile_;
    JobPrograms* programs_;
    std::mutex lock_; // held from Make to Release: one request at a time takes the room
    bool givenBack_ = false;
};

} // namespace SchedulerService
