#pragma once

#include "library/common/NativeHandleObject.h"
#include "library/email/SmtpClient.h"

namespace Larkwheel::Library::Email {

// The native object behind a "handle:Email:SmtpClient" value: one connected SMTP session. Deleting
// the handle object closes the session (QUIT, when it is still open).
class SmtpClientHandleObject : public NativeHandleObject<SmtpClient> {
public:
    using NativeHandleObject::NativeHandleObject;
};

} // namespace Larkwheel::Library::Email
