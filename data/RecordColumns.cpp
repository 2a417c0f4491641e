#include "data/RecordColumns.h"

#include "data/SimpleObject.h"
#include "data/WideNumbers.h"

namespace DataManager::Record {

std::u16string Text(const ResultRow& row, const std::u16string& column) {
    const std::u16string* value = row.Find(column);
    return value ? *value : std::u16string();
}

std::u16string FlagText(const ResultRow& row, const std::u16string& column) {
    std::u16string text = Text(row, column);
    return BoolToText(text == u"true" || ReadInt32(text) != 0);
}

std::u16string Int32Text(const ResultRow& row, const std::u16string& column) {
    return Int64ToText(ReadInt32(Text(row, column)));
}

std::u16string Int64Text(const ResultRow& row, const std::u16string& column) {
    return Int64ToText(ReadInt64(Text(row, column)));
}

} // namespace DataManager::Record
