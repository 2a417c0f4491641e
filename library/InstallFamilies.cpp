#include "library/InstallFamilies.h"

#include "library/email/EmailFamily.h"
#include "library/file/FileFamily.h"
#include "library/folder/FolderFamily.h"
#include "library/ftp/FtpFamily.h"
#include "library/xml/XmlFamily.h"

namespace Larkwheel::Library {

void InstallAllFamilies() {
    // One line per family; the registries keep their own fixed order whatever the order here.
    Folder::InstallFolderFamily();
    File::InstallFileFamily();
    Email::InstallEmailFamily();
    Ftp::InstallFtpFamily();
    Xml::InstallXmlFamily();
}

} // namespace Larkwheel::Library
