/*
 * Calls the install routine of each of the thirteen built-in function families, one after another.
 * The registries register them in their own fixed order, so the order of these calls does not
 * change the registration order.
 */
#include "library/InstallFamilies.h"

#include "library/datetime/DateTimeFamily.h"
#include "library/email/EmailFamily.h"
#include "library/error/ErrorFamily.h"
#include "library/file/FileFamily.h"
#include "library/folder/FolderFamily.h"
#include "library/ftp/FtpFamily.h"
#include "library/handle/HandleFamily.h"
#include "library/messagebox/MessageBoxFamily.h"
#include "library/string/StringFamily.h"
#include "library/system/SystemFamily.h"
#include "library/web/WebFamily.h"
#include "library/xml/XmlFamily.h"
#include "library/zip/ZipFamily.h"

namespace Larkwheel::Library {

void InstallAllFamilies() {
    // One line per family; the registries keep their own fixed order whatever the order here.
    Error::InstallErrorFamily();
    String::InstallStringFamily();
    DateTime::InstallDateTimeFamily();
    Folder::InstallFolderFamily();
    File::InstallFileFamily();
    Email::InstallEmailFamily();
    Ftp::InstallFtpFamily();
    Handle::InstallHandleFamily();
    MessageBoxW::InstallMessageBoxFamily();
    System::InstallSystemFamily();
    Web::InstallWebFamily();
    Xml::InstallXmlFamily();
    // A new family needs an include above and one call in this list.
    Zip::InstallZipFamily();
}

} // namespace Larkwheel::Library
