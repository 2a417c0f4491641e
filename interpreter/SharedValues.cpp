#include "interpreter/SharedValues.h"

namespace Larkwheel {

// The shared values are read by every thread that runs a script: each is made with its text, so
// that no read of theirs writes one.
const std::shared_ptr<Value>& SharedBoolValue(bool value) {
    static const std::shared_ptr<Value> trueValue(Value::CreateBool(true));
    static const std::shared_ptr<Value> falseValue(Value::CreateBool(false));
    return value ? trueValue : falseValue;
}

const std::shared_ptr<Value>& SharedNoneValue() {
    static const std::shared_ptr<Value> noneValue(Value::CreateNone());
    return noneValue;
}

} // namespace Larkwheel
