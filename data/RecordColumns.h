#pragma once

#include "data/Database.h"

#include <string>

// Reading the columns of a result row the way the row types store them. A column missing from the
// row reads as empty text.
namespace DataManager::Record {

std::u16string Text(const ResultRow& row, const std::u16string& column);
// "true" when the text is "true" or a number other than 0, else "false"; the service sends flags
// as 1 and 0.
std::u16string FlagText(const ResultRow& row, const std::u16string& column);
// The decimal text of the value read as _wtol reads it ("0" for text without a number).
std::u16string Int32Text(const ResultRow& row, const std::u16string& column);
// The decimal text of the value read as a 64-bit integer.
std::u16string Int64Text(const ResultRow& row, const std::u16string& column);

} // namespace DataManager::Record
