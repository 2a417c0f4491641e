#include "library/InstallFamilies.h"

#include "library/email/EmailFamily.h"
#include "library/ftp/FtpFamily.h"
#include "library/web/WebFamily.h"
#include "library/zip/ZipFamily.h"

namespace Larkwheel::Library {

void InstallAllFamilies() {
    // One line per family; the registries keep their own fixed order whatever the order here.
    Email::InstallEmailFamily();
    Ftp::InstallFtpFamily();
    Web::InstallWebFamily();
    Zip::InstallZipFamily();
}

} // namespace Larkwheel::Library
