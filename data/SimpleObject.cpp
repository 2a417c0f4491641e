/*
 * Keeps a row's columns as text in fields_ and layers typed access over it. Getters go through
 * GetField, so a missing column throws, and they parse with ReadLeadingInteger. Setters format the
 * number as text and store it with SetField.
 */
#include "data/SimpleObject.h"

#include "data/SchedulerException.h"
#include "data/WideNumbers.h"
#include "helpers/LeadingInteger.h"
#include "helpers/TextConversion.h"

namespace DataManager {

using Larkwheel::Helper::ReadLeadingInteger;

std::u16string SimpleObject::GetField(const std::u16string& name) const {
    auto found = fields_.find(name);
    if (found == fields_.end()) {
        // The exception carries the column's name, so the caller can tell which column was never
        // set.
        throw Scheduler::Exception(u"Field '" + name + u"' is not initialized.");
    }
    return found->second;
}

void SimpleObject::SetField(const std::u16string& name, const std::u16string& text) {
    // operator[] adds the column when it is absent and overwrites it otherwise.
    fields_[name] = text;
}

int32_t SimpleObject::GetFieldInt(const std::u16string& name) const {
    return ReadLeadingInteger<int32_t>(GetField(name));
}

void SimpleObject::SetFieldInt(const std::u16string& name, int32_t value) {
    SetField(name, IntToWString(value));
}

int64_t SimpleObject::GetFieldInt64(const std::u16string& name) const {
    return ReadLeadingInteger<int64_t>(GetField(name));
}

void SimpleObject::SetFieldInt64(const std::u16string& name, int64_t value) {
    SetField(name, Int64ToText(value));
}

bool SimpleObject::GetFieldBool(const std::u16string& name) const {
    std::u16string text = GetField(name);
    // "true" is checked first. Any other text is read as a leading integer, so "12abc" counts as
    // true and "yes" counts as false.
    return text == u"true" || ReadLeadingInteger<int32_t>(text) != 0;
}

std::u16string BoolToText(bool value) {
    return value ? u"true" : u"false";
}

} // namespace DataManager
