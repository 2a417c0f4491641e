#include "service/schedule/ReserveForRequests.h"

#include "platform/files/FileDelete.h"
#include "service/schedule/JobPrograms.h"

#include <iostream>

namespace SchedulerService {

ReserveForRequests::ReserveForRequests(std::string reserveFile, JobPrograms* programs)
    : reserveFile_(std::move(reserveFile)), programs_(programs) {}

bool ReserveForRequests::Make() {
    lock_.lock();
    if (!givenBack_) {
        if (programs_) {
            programs_->Pause();
        }
        givenBack_ = true;
        if (Platform::DeleteFile(reserveFile_)) {
            std::cerr << "larkwheel-scheduler: the data folder's disk is full: the room kept aside in '"
                      << reserveFile_ << "' was given back for a change a program asked for." << std::endl;
            return true;
        }
        if (programs_) {
            programs_->Resume();
        }
    }
    lock_.unlock();
    return false;
}

void ReserveForRequests::ForgetPrograms() {
    std::lock_guard<std::mutex> lock(lock_);
    programs_ = nullptr;
}

void ReserveForRequests::Release() {
    if (programs_) {
        programs_->Resume();
    }
    lock_.unlock();
}

} // namespace SchedulerService
