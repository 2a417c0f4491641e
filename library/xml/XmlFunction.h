#pragma once

#include "interpreter/FunctionTemplate.h"
#include "library/xml/XmlHandleObjects.h"

#include <string>
#include <string_view>

namespace Larkwheel::Library::Xml {

inline const std::u16string kDocumentHandleType = u"handle:Xml:XmlDocument";
inline const std::u16string kNodeHandleType = u"handle:Xml:XmlNode";
inline const std::u16string kNodeArrayType = u"array:handle:Xml:XmlNode";

// What the Xml functions share: the family name, the help key (the function's name), the argument
// readers with the family's messages, and the rule that every failure reaches the script as a
// Larkwheel::Helper::Exception.
//
// The readers test the run-time type of every argument exactly: a variable may hold values of
// different types on different paths of a script, and the check pass saw only one of them.
class XmlFunctionBase : public FunctionTemplate {
public:
    std::u16string GetNamespace() const override { return u"Xml"; }
    std::u16string GetKey() const override { return GetName(); }
    // Runs the function; a standard-library failure (memory, lengths) becomes a script error too.
    void Execute() final;

protected:
    // The function's work, after which the result is set (or none for a "none" function).
    virtual void Run() = 0;

    // A node handle parameter: present and of type exactly "handle:Xml:XmlNode", else "missing or
    // invalid input argument"; holding a live node handle that found a node, else "invalid input
    // argument".
    XmlNodeHandleObject& NodeArgument(size_t position) const;
    // The document parameter of Xml.GetRootNode, tested the same way.
    XmlDocumentHandleObject& CheckedDocumentArgument(size_t position) const;
    // The document parameter of the other functions: present and of type exactly
    // "handle:Xml:XmlDocument", else "missing input argument 'handle:Xml:XmlDocument'.".
    Value& DocumentValueArgument(size_t position) const;
    // As DocumentValueArgument, and its document must be live (same message otherwise).
    XmlDocumentHandleObject& LiveDocumentArgument(size_t position) const;
    // A text parameter: present and of type exactly "string", else "missing input argument 'name'.".
    std::u16string TextArgument(size_t position, std::u16string_view name) const;

    // Throws "Xml.<name>: " + what.
    [[noreturn]] void Fail(std::u16string_view what) const;

private:
    template <typename HandleClass>
    HandleClass& CheckedHandleArgument(size_t position, const std::u16string& type) const;
};

// Adds what each function class answers for itself: a fresh instance of its own class.
template <typename Self>
class XmlFunction : public XmlFunctionBase {
public:
    FunctionTemplate* New(bool securityFlag, ErrorObject* errorObject) const override {
        return MakeInstance<Self>(securityFlag, errorObject);
    }
};

} // namespace Larkwheel::Library::Xml
