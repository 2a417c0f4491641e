/*
 * Wraps NewGuidText and turns its empty answer into an exception rather than an empty id.
 */
#include "service/schedule/RowId.h"

#include "helpers/NewGuidText.h"

#include <stdexcept>

namespace SchedulerService {

std::string NewRowId() {
    std::string id = NewGuidText();
    if (id.empty()) {
        throw std::runtime_error("The system gives no random bytes for a new id.");
    }
    return id;
}

} // namespace SchedulerService
