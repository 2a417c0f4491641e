#pragma once

#include "interpreter/FunctionTemplate.h"
#include "library/xml/XmlHandleObjects.h"

#include <string>
#include <string_view>

// How the Xml functions read their arguments. Each reader throws the calling function's argument
// message ("Xml.<name>: ...") when the argument fails its test.
//
// Every run-time type is tested exactly: a variable may hold values of different types on different
// paths of a script, while the check pass saw only one of them.
namespace Larkwheel::Library::Xml {

inline const std::u16string kDocumentHandleType = u"handle:Xml:XmlDocument";
inline const std::u16string kNodeHandleType = u"handle:Xml:XmlNode";
inline const std::u16string kNodeArrayType = u"array:handle:Xml:XmlNode";

// A node handle parameter: present and of type exactly "handle:Xml:XmlNode", else "missing or
// invalid input argument 'handle:Xml:XmlNode'."; on a live node handle that found a node, else
// "invalid input argument 'handle:Xml:XmlNode'.".
XmlNodeHandleObject& NodeArgument(const FunctionTemplate& function, size_t position);

// The document parameter of Xml.GetRootNode, tested as a node handle parameter is.
XmlDocumentHandleObject& CheckedDocumentArgument(const FunctionTemplate& function, size_t position);

// The document parameter of the other functions: present and of type exactly
// "handle:Xml:XmlDocument", else "missing input argument 'handle:Xml:XmlDocument'.".
Value& DocumentValueArgument(const FunctionTemplate& function, size_t position);
// The same, on a live document (the same message otherwise).
XmlDocumentHandleObject& LiveDocumentArgument(const FunctionTemplate& function, size_t position);

// A text parameter: present and of type exactly "string", else "missing input argument '<name>'.".
// The text is the argument's own, valid while the call runs.
const std::u16string& TextArgument(const FunctionTemplate& function, size_t position,
                                   std::u16string_view name);

} // namespace Larkwheel::Library::Xml
