#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace DataManager {

// Column name to value text, ordered by name.
using FieldMap = std::map<std::u16string, std::u16string>;

// The base of every row object: the row's columns as text, with typed access on top. Numbers and
// times are decimal text, flags "true" or "false", ids GUID text.
class SimpleObject {
public:
    virtual ~SimpleObject() = default;
    // Sets every column of the row type to its default.
    virtual void InitFields() = 0;

    // The column's text; Scheduler::Exception (-1) "Field '<name>' is not initialized." when the
    // row has no such column.
    std::u16string GetField(const std::u16string& name) const;
    // Replaces the column's text, or adds the column.
    void SetField(const std::u16string& name, const std::u16string& text);

    // The column read as _wtol reads it (0 for text without a number).
    int32_t GetFieldInt(const std::u16string& name) const;
    void SetFieldInt(const std::u16string& name, int32_t value);
    // The column read as _wtoi64 reads it.
    int64_t GetFieldInt64(const std::u16string& name) const;
    void SetFieldInt64(const std::u16string& name, int64_t value);
    // True for the text "true" and for text whose number is not 0 ("1"); "false", "TRUE", "0" and
    // the empty text are false.
    bool GetFieldBool(const std::u16string& name) const;

    const FieldMap& GetFields() const { return fields_; }

protected:
    SimpleObject() = default;
    SimpleObject(const SimpleObject&) = default;
    SimpleObject& operator=(const SimpleObject&) = default;

    void ClearFields() { fields_.clear(); }

private:
    FieldMap fields_;
};

// "true" or "false".
std::u16string BoolToText(bool value);

} // namespace DataManager
