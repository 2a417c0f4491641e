#pragma once

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"

#include <Poco/Exception.h>

#include <utility>

namespace Larkwheel::Library {

// Runs a function's body, turning a POCO failure that reaches it into the script error it reports:
// POCO keeps the text in message() (what() holds only the class's name). The bodies that use POCO
// live in the families' modules, so the interpreter and the program that opens them need not know
// POCO's exception types.
template <typename Body>
void RunTranslatingPocoFailures(Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const Poco::Exception& failure) {
        throw Helper::Exception(Helper::Utf8ToWide(failure.message()));
    }
}

} // namespace Larkwheel::Library
