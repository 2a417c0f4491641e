/*
 * Registers the built-in email and FTP function families, in that order.
 */
#include "runner/LibraryFamilies.h"

#include "library/email/EmailFamily.h"
#include "library/ftp/FtpFamily.h"

namespace Vantrell {

void InstallLibraryFamilies() {
    Larkwheel::Library::Email::InstallEmailFamily();
    Larkwheel::Library::Ftp::InstallFtpFamily();
}

} // namespace Vantrell
