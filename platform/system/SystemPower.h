#pragma once

#include <functional>

namespace Platform {

enum class PowerAction { Restart, Shutdown };

// Asks the system to restart or shut down. With `force`, programs that hold a shutdown inhibitor
// cannot delay or block it. Answers whether the system accepted the request; a refusal (the
// user may not do it) is an answer, not an error, and leaves the last error 0.
bool RequestSystemPower(PowerAction action, bool force);

// What RequestSystemPower calls. The real one asks systemd (systemctl, which goes to logind) and
// never prompts for a password.
using SystemPowerFunction = std::function<bool(PowerAction action, bool force)>;

// Replaces the function RequestSystemPower calls and returns the previous one; an empty function
// restores the real one. Tests install their own before anything can reach the real one.
SystemPowerFunction SetSystemPowerFunction(SystemPowerFunction replacement);

} // namespace Platform
