#pragma once

#include <string>

namespace DataManager {

// The system's text for the calling thread's last error, its trailing line break included; ""
// when the system has none.
std::u16string FormatLastError();

} // namespace DataManager
