#pragma once

#include "library/common/NativeHandleObject.h"
#include "library/ftp/FtpSession.h"

namespace Larkwheel::Library::Ftp {

// The native object behind a "handle:Ftp:FtpClient" value: one logged-in FTP session. Deleting the
// handle object closes the session (QUIT, when it is still open).
class FtpClientHandleObject : public NativeHandleObject<FtpSession> {
public:
    using NativeHandleObject::NativeHandleObject;
};

} // namespace Larkwheel::Library::Ftp
