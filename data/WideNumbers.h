#pragma once

#include <cstdint>
#include <string>

// Numbers written into the column texts of row objects, without the C locale. They are read back
// with Helper::ReadLeadingInteger (helpers/LeadingInteger.h), as the C runtime's _wtol reads them.
namespace DataManager {

// Signed decimal text, no grouping.
std::u16string Int64ToText(int64_t value);

} // namespace DataManager
