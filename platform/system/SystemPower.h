#pragma once

#include <functional>
#include <string>

namespace Platform {

enum class PowerAction { Restart, Shutdown };

// Asks the system to restart or shut down. With `force`, programs that hold a shutdown inhibitor
// cannot delay or block it. Answers whether the system accepted the request and leaves the last
// error 0; when it refused (the user may not do it), `refusal` holds the system's own text of why
// (UTF-8, without a final line break), which is never empty; otherwise `refusal` is emptied.
bool RequestSystemPower(PowerAction action, bool force, std::string& refusal);

// What RequestSystemPower calls. The real one asks systemd (systemctl, which goes to logind),
// never prompts for a password and takes what systemctl writes on a refusal as the refusal's text.
using SystemPowerFunction = std::function<bool(PowerAction action, bool force, std::string& refusal)>;

// Replaces the function RequestSystemPower calls and returns the previous one; an empty function
// restores the real one. Tests install their own before anything can reach the real one.
SystemPowerFunction SetSystemPowerFunction(SystemPowerFunction replacement);

} // namespace Platform
