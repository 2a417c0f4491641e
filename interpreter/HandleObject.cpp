#include "interpreter/HandleObject.h"

#include <mutex>
#include <unordered_set>

namespace Larkwheel {

namespace {

// Every live handle object. Objects that nothing frees stay reachable from here until the
// process ends, after the last value that stood for them is gone.
class LiveHandles {
public:
    static LiveHandles& Instance() {
        static LiveHandles* instance = new LiveHandles; // never destroyed: outlives every handle object
        return *instance;
    }
    void Add(HandleObject* object) {
        std::lock_guard<std::mutex> guard(mutex_);
        objects_.insert(object);
    }
    void Remove(HandleObject* object) {
        std::lock_guard<std::mutex> guard(mutex_);
        objects_.erase(object);
    }

private:
    std::mutex mutex_;
    std::unordered_set<HandleObject*> objects_;
};

} // namespace

HandleObject::HandleObject() : cell_(std::make_shared<HandleCell>()) {
    cell_->object = this;
    LiveHandles::Instance().Add(this);
}

HandleObject::~HandleObject() {
    cell_->object = nullptr;
    LiveHandles::Instance().Remove(this);
}

} // namespace Larkwheel
