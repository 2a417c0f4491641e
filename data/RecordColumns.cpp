/*
 * Reads one column's text from a row and turns flags and integers into their normalized text forms
 * through ReadLeadingInteger.
 */
#include "data/RecordColumns.h"

#include "data/SimpleObject.h"
#include "data/WideNumbers.h"
#include "helpers/LeadingInteger.h"

namespace DataManager::Record {

using Larkwheel::Helper::ReadLeadingInteger;

std::u16string Text(const ResultRow& row, const std::u16string& column) {
    const std::u16string* value = row.Find(column);
    return value ? *value : std::u16string();
}

std::u16string FlagText(const ResultRow& row, const std::u16string& column) {
    std::u16string text = Text(row, column);
    // Examples: "1" and "true" give "true"; "0", "" and "false" give "false".
    return BoolToText(text == u"true" || ReadLeadingInteger<int32_t>(text) != 0);
}

std::u16string Int32Text(const ResultRow& row, const std::u16string& column) {
    // The value is read as 32-bit and written through the 64-bit formatter.
    return Int64ToText(ReadLeadingInteger<int32_t>(Text(row, column)));
}

std::u16string Int64Text(const ResultRow& row, const std::u16string& column) {
    return Int64ToText(ReadLeadingInteger<int64_t>(Text(row, column)));
}

} // namespace DataManager::Record
