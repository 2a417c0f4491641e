#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Pieces of the statements that the row types write. Every value is written into the statement's
// text; a quoted value always passes EscapeSql, so an id or name read from anywhere can never end
// its quotes early (for the ids the system makes, GUID text without quotes, escaping changes
// nothing).
namespace DataManager::Sql {

// 'text', the text escaped.
std::u16string Quoted(std::u16string_view text);
// Quoted(text), or NULL when the text is empty.
std::u16string QuotedOrNull(std::u16string_view text);
// The bare signed decimal.
std::u16string Number(int64_t value);
// 1 or 0.
std::u16string Flag(bool value);

// "INSERT INTO " table "(" columns joined by "," ") VALUES (" values joined by "," ")".
std::u16string InsertStatement(std::u16string_view table,
                               const std::vector<std::pair<std::u16string, std::u16string>>& columnValues);

// "UPDATE " table " SET " assignments joined by "," " WHERE " key "= " Quoted(id).
std::u16string UpdateStatement(std::u16string_view table, const std::vector<std::u16string>& assignments,
                               std::u16string_view key, std::u16string_view id);

// "(" the ids, each quoted, joined by "," ")": the list of an IN clause.
std::u16string QuotedList(const std::vector<std::u16string>& ids);

} // namespace DataManager::Sql
