#pragma once

#include "interpreter/HandleObject.h"
#include "library/ftp/FtpSession.h"

#include <memory>

namespace Larkwheel::Library::Ftp {

// The native object behind a "handle:Ftp:FtpClient" value: one logged-in FTP session. Deleting the
// handle object closes the session (QUIT, when it is still open).
class FtpClientHandleObject : public HandleObject {
public:
    explicit FtpClientHandleObject(std::unique_ptr<FtpSession> session) : session_(std::move(session)) {}

    bool IsValid() const override { return session_ != nullptr; }
    FtpSession& Session() { return *session_; }

private:
    std::unique_ptr<FtpSession> session_;
};

} // namespace Larkwheel::Library::Ftp
