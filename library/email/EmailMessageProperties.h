/*
 * Declares the five properties of the script class Email:EmailMessage. Each is a PropertyTemplate
 * subclass that supplies only its name and value type. The shared base supplies the namespace, the
 * class name, an empty description and a New factory. SendEmail reads these same properties back
 * by their lower-case names.
 */
#pragma once

#include "interpreter/PropertyTemplate.h"

#include <string>

// The properties of the script object class Email:EmailMessage.
namespace Larkwheel::Library::Email::Classes::EmailMessage {

template <typename Self>
class EmailMessageProperty : public PropertyTemplate {
public:
    std::u16string GetNamespace() const override { return u"Email"; }
    std::u16string GetClassName() const override { return u"EmailMessage"; }
    // Because Self is the derived class, each property gets a factory for its own type without
    // writing one.
    PropertyTemplate* New() const override { return new Self; }
    std::u16string GetDescription() const override { return {}; }
};

class Subject : public EmailMessageProperty<Subject> {
public:
    std::u16string GetName() const override { return u"Subject"; }
    std::u16string GetType() const override { return u"string"; }
};

class MessageBody : public EmailMessageProperty<MessageBody> {
public:
    std::u16string GetName() const override { return u"MessageBody"; }
    std::u16string GetType() const override { return u"string"; }
};

class HtmlContent : public EmailMessageProperty<HtmlContent> {
public:
    std::u16string GetName() const override { return u"HtmlContent"; }
    // The only bool property: SendEmail reads it with ToBool, and an unset one means plain text.
    std::u16string GetType() const override { return u"bool"; }
};

class FromEmailAddress : public EmailMessageProperty<FromEmailAddress> {
public:
    std::u16string GetName() const override { return u"FromEmailAddress"; }
    std::u16string GetType() const override { return u"string"; }
};

class ToEmailAddress : public EmailMessageProperty<ToEmailAddress> {
public:
    std::u16string GetName() const override { return u"ToEmailAddress"; }
    std::u16string GetType() const override { return u"string"; }
};

} // namespace Larkwheel::Library::Email::Classes::EmailMessage
