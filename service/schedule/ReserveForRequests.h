#pragma once

#include "service/core/DataFolder.h"
#include "service/core/RequestAnswer.h"

#include <mutex>
#include <string>

namespace SchedulerService {

class JobPrograms;

// The room kept aside on the data folder's disk (DataFolder's reserve file), given back while the
// service runs to the first request that fails on the full disk: an abort of the run that fills the
// disk is then stored, and the scheduler ends the run. While the room is given back and the request
// runs again, the runs' job programs are paused, so that a run writing all it can does not take the
// room first. The room is kept aside again as soon as the disk has room for it, so that the next
// time the disk fills, in the same life of the service, an abort works as well.
class ReserveForRequests : public DiskFullRoom {
public:
    // Without `programs` (a service that runs no jobs) nothing is paused.
    ReserveForRequests(DataFolder data, JobPrograms* programs);

    bool Make() override;
    void Release() override;
    // Keeps the room aside again where it was given back (or never made) and the disk has room for it
    // now. Cheap while the room is kept: the service calls it often.
    void KeepAgainWhereRoom();
    // No job program is paused from now on: before the programs' owner goes.
    void ForgetPrograms();

private:
    DataFolder data_;
    JobPrograms* programs_;
    std::mutex lock_;         // held from Make to Release: one request at a time takes the room
    bool kept_;               // the room is kept aside
    std::string lastFailure_; // told once, not at every try
};

} // namespace SchedulerService
