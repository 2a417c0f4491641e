#pragma once

#include <string>

namespace Vantrell {

// Parses and runs the script on the calling thread and returns the one error to report: the
// parse, check or run error, the error the script left unhandled, or "Unexpected error!" for any
// other failure; "" when the script ended without an error.
std::u16string RunScript(const std::u16string& script);

} // namespace Vantrell
