#pragma once

#include "interpreter/HandleObject.h"
#include "library/email/SmtpClient.h"

#include <memory>

namespace Larkwheel::Library::Email {

// The native object behind a "handle:Email:SmtpClient" value: one connected SMTP session. Deleting
// the handle object closes the session (QUIT, when it is still open).
class SmtpClientHandleObject : public HandleObject {
public:
    explicit SmtpClientHandleObject(std::unique_ptr<SmtpClient> client) : client_(std::move(client)) {}

    bool IsValid() const override { return client_ != nullptr; }
    SmtpClient& Client() { return *client_; }

private:
    std::unique_ptr<SmtpClient> client_;
};

} // namespace Larkwheel::Library::Email
