#pragma once

namespace Larkwheel {

// Base of the native objects that handle values stand for (an XML document or node, an SMTP or
// FTP session, a ZIP archive writer). A subclass keeps its own typed pointer to the native object,
// answers IsValid while that pointer is set, and closes what it owns in its destructor.
class HandleObject {
public:
    virtual ~HandleObject() = default;
    virtual bool IsValid() const = 0;
};

} // namespace Larkwheel
