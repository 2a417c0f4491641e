#pragma once

#include "service/core/RequestDocument.h"

#include <string_view>

namespace FuzzInputs {

// Reads the bytes as the service reads a request that came through the channel.
inline void FeedRequest(std::string_view bytes) {
    static SchedulerService::XmlParserSession session;
    try {
        SchedulerService::ReadRequestDocument(bytes);
    } catch (const SchedulerService::RequestDocumentError&) {
        // Refused requests are answered with a failure document.
    }
}

} // namespace FuzzInputs
