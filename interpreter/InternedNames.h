#pragma once

#include <string>
#include <string_view>

namespace Larkwheel {

// The process's one copy of a name that many values carry (a composite type name such as
// "array:string" or "handle:Xml:XmlNode", a namespace, a class), so that each value keeps a pointer
// in place of a string of its own. Safe to call from any thread; the reference stays valid for the
// life of the process, and equal names give the same reference on every thread.
const std::u16string& InternedName(std::u16string_view name);

} // namespace Larkwheel
