/*
 * Builds statement text by concatenation. Quoted values pass EscapeSql, and numbers and flags are
 * written bare. Joined supplies the comma separation used by the insert, update and IN-list
 * builders.
 */
#include "data/SqlText.h"

#include "data/EscapeSql.h"
#include "data/WideNumbers.h"

namespace DataManager::Sql {

namespace {

// A comma is added before an item only once the text is non-empty. No items give an empty text.
template <typename Items, typename Render>
std::u16string Joined(const Items& items, Render render) {
    std::u16string text;
    for (const auto& item : items) {
        if (!text.empty()) {
            text += u',';
        }
        text += render(item);
    }
    return text;
}

} // namespace

std::u16string Quoted(std::u16string_view text) {
    return u"'" + EscapeSql(text) + u"'";
}

std::u16string QuotedOrNull(std::u16string_view text) {
    // An empty text becomes NULL, so a value of '' can never be written through this function.
    return text.empty() ? u"NULL" : Quoted(text);
}

std::u16string Number(int64_t value) {
    return Int64ToText(value);
}

std::u16string Flag(bool value) {
    return value ? u"1" : u"0";
}

std::u16string InsertStatement(std::u16string_view table,
                               const std::vector<std::pair<std::u16string, std::u16string>>& columnValues) {
    // Values must already be rendered. For example, table Jobs with {{Id,'a'},{Name,'b'}} gives
    // "INSERT INTO Jobs(Id,Name) VALUES ('a','b')".
    return u"INSERT INTO " + std::u16string(table) + u"(" +
           Joined(columnValues, [](const auto& pair) { return pair.first; }) + u") VALUES (" +
           Joined(columnValues, [](const auto& pair) { return pair.second; }) + u")";
}

std::u16string UpdateStatement(std::u16string_view table, const std::vector<std::u16string>& assignments,
                               std::u16string_view key, std::u16string_view id) {
    // With key Id and id x, the statement ends "WHERE Id= 'x'". Each assignment is copied as it
    // stands.
    return u"UPDATE " + std::u16string(table) + u" SET " +
           Joined(assignments, [](const std::u16string& assignment) { return assignment; }) + u" WHERE " +
           std::u16string(key) + u"= " + Quoted(id);
}

std::u16string QuotedList(const std::vector<std::u16string>& ids) {
    // Empty ids give "()".
    return u"(" + Joined(ids, [](const std::u16string& id) { return Quoted(id); }) + u")";
}

} // namespace DataManager::Sql
