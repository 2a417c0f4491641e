#include "helpers/GlobalLocks.h"

namespace Larkwheel::Helper {
Threading::CriticalSection& LogLock() {
    static Threading::CriticalSection lock;
    return lock;
}
} // namespace Larkwheel::Helper

namespace Larkwheel::Helper::Xml {
Threading::CriticalSection& XmlLock() {
    static Threading::CriticalSection lock;
    return lock;
}
} // namespace Larkwheel::Helper::Xml

namespace Xml {
Threading::CriticalSection& XmlLock() {
    static Threading::CriticalSection lock;
    return lock;
}
} // namespace Xml
