#pragma once

#include <string>
#include <string_view>

namespace DataManager {

// The text with every single quote doubled, ready to stand between single quotes in a statement;
// nothing else changes.
std::u16string EscapeSql(std::u16string_view text);

} // namespace DataManager
