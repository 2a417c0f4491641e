/*
 * Ends a run whose stop was requested by throwing the stopped message.
 */
#include "interpreter/StopRequest.h"

#include "helpers/Exception.h"

namespace Larkwheel {

void StopRequest::EndRun() {
    throw Helper::Exception(kStoppedMessage);
}

} // namespace Larkwheel
