#pragma once

namespace Larkwheel::Library::Ftp {

// Installs the registration of the seven Ftp functions; the function registry runs it on its first
// use. Call once, before the first parser is built.
void InstallFtpFamily();

} // namespace Larkwheel::Library::Ftp
