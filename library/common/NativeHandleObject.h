#pragma once

#include "interpreter/HandleObject.h"

#include <memory>

namespace Larkwheel::Library {

// A handle object that owns one native object of type Native (a session, an archive writer, a
// document). It is valid exactly while it holds that object; destroying the handle object closes
// and frees the native object through Native's own destructor.
template <typename Native>
class NativeHandleObject : public HandleObject {
public:
    explicit NativeHandleObject(std::unique_ptr<Native> native) : native_(std::move(native)) {}

    bool IsValid() const override { return native_ != nullptr; }
    // The native object, or null when the handle object holds none.
    Native* Get() const { return native_.get(); }

private:
    std::unique_ptr<Native> native_;
};

} // namespace Larkwheel::Library
