#pragma once

#include "data/SchedulerException.h"
#include "data/ResultDocumentReader.h"
#include "helpers/XmlCore.h"
#include "helpers/XmlNode.h"
#include "helpers/QuorvaneException.h"

#include <string_view>

namespace FuzzInputs {

// Reads the bytes as the data layer reads the service's answer to a statement.
inline void FeedResult(std::string_view bytes) {
    // A connection keeps Xerces initialised for as long as it lives.
    static Larkwheel::Helper::XmlCore::XercesUse<Xml::XmlLayer> xercesInUse;
    try {
        static DataManager::ResultDocumentReader reader;
        reader.Read(bytes);
    } catch (const Scheduler::Exception&) {
        // A failure document, or an answer that is not one.
    } catch (const Quorvane::Exception&) {
        // A document the XML layer could not read.
    }
}

} // namespace FuzzInputs
