#pragma once

#include <stdexcept>
#include <string>

namespace SchedulerService {

// Another running service already serves the channel a service is to serve.
class ChannelTaken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace SchedulerService
