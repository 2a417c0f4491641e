#pragma once

#include <string>

namespace Larkwheel {

// Base of the properties that object values of a registered class carry.
class PropertyTemplate {
public:
    virtual ~PropertyTemplate() = default;
    virtual std::u16string GetNamespace() const = 0;
    virtual std::u16string GetClassName() const = 0;
    virtual std::u16string GetName() const = 0;
    virtual std::u16string GetType() const = 0;
    virtual PropertyTemplate* New() const = 0;
    // Kept for the property classes' interface; every class answers an empty text.
    virtual std::u16string GetDescription() const = 0;
};

} // namespace Larkwheel
