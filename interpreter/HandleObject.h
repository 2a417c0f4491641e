#pragma once

#include <memory>

namespace Larkwheel {

class HandleObject;

// The cell that every handle value standing for one handle object shares. The object empties it
// when it is destroyed, so no copy of a value can reach a freed object.
struct HandleCell {
    HandleObject* object = nullptr;
};

// Base of the native objects that handle values stand for (an XML document or node, an SMTP or
// FTP session, a ZIP archive writer). A subclass keeps its own typed pointer to the native object,
// answers IsValid while that pointer is set, and closes what it owns in its destructor.
//
// A handle object lives until Value::ReleaseHandle (a Destroy or Finalize function) deletes it, or
// until an owner that made it deletes it (a document its nodes); one that nothing frees lives until
// the process ends. Either way, every value that stood for it then holds no handle object.
class HandleObject {
public:
    HandleObject();
    virtual ~HandleObject();
    HandleObject(const HandleObject&) = delete;
    HandleObject& operator=(const HandleObject&) = delete;

    virtual bool IsValid() const = 0;

    // The cell the values standing for this object share.
    const std::shared_ptr<HandleCell>& Cell() const { return cell_; }

private:
    std::shared_ptr<HandleCell> cell_;
};

} // namespace Larkwheel
