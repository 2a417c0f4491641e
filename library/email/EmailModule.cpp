#include "library/common/FamilyModules.h"
#include "library/email/EmailFunctions.h"

// The module larkwheel-email.so: the bodies of the Email functions, which the program registers itself.
using namespace Larkwheel::Library::Email;

LARKWHEEL_FAMILY_MODULE(CreateSmtpClient, CreateSecureSmtpClient, DestroySmtpClient, CreateEmailMessage,
                        SendEmail)
