#include "library/common/FamilyModules.h"
#include "library/ftp/FtpFunctions.h"

// The module larkwheel-ftp.so: the bodies of the Ftp functions, which the program registers itself.
using namespace Larkwheel::Library::Ftp;

LARKWHEEL_FAMILY_MODULE(CreateFtpClient, DestroyFtpClient, List, IsDirectory, CreateFtpDirectory, Download,
                        Upload)
