/*
 * Make takes the mutex and, when it gives the room back, returns true still holding it with job
 * programs paused; the caller must then call Release, which resumes them and unlocks. When Make
 * returns false, the mutex is already free again. KeepAgainWhereRoom only tries the lock, so it
 * never waits behind a request holding the room.
 */
#include "service/schedule/ReserveForRequests.h"

#include "platform/files/FileDelete.h"
#include "service/schedule/JobPrograms.h"

#include <filesystem>
#include <iostream>

namespace SchedulerService {

namespace {

bool IsThere(const std::string& path) {
    std::error_code failure;
    // symlink_status does not follow links, so a link at the reserve path counts as no room kept;
    // on error the type is not regular, giving false.
    return std::filesystem::symlink_status(path, failure).type() == std::filesystem::file_type::regular;
}

} // namespace

ReserveForRequests::ReserveForRequests(DataFolder data, JobPrograms* programs)
    : data_(std::move(data)), programs_(programs), kept_(IsThere(data_.reserveFile)) {}

bool ReserveForRequests::Make() {
    lock_.lock();
    if (!kept_) {
        lock_.unlock();
        return false;
    }
    if (programs_) {
        programs_->Pause();
    }
    // kept_ is cleared before the delete: if the delete fails, the room counts as gone and
    // KeepAgainWhereRoom makes it again.
    kept_ = false;
    if (Platform::DeleteFile(data_.reserveFile)) {
        std::cerr << "larkwheel-scheduler: the data folder's disk is full: the room kept aside in '"
                  << data_.reserveFile << "' was given back for a change a program asked for." << std::endl;
        return true;
    }
    if (programs_) {
        programs_->Resume();
    }
    lock_.unlock();
    return false;
}

void ReserveForRequests::KeepAgainWhereRoom() {
    // A request that has the room now is not hindered; the next call tries again.
    std::unique_lock<std::mutex> lock(lock_, std::try_to_lock);
    if (!lock.owns_lock() || kept_) {
        return;
    }
    std::string failure;
    kept_ = KeepRoomAside(data_, failure);
    // An empty failure also resets lastFailure_, so a failure that recurs after a success is told
    // again.
    if (!failure.empty() && failure != lastFailure_) {
        std::cerr << "larkwheel-scheduler: " << failure << std::endl;
    }
    lastFailure_ = failure;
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
