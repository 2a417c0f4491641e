/*
 * Turns an ObjectQueryBase's condition chain, select list, ORDER BY items and row limit into one
 * SELECT statement. BuildWhere walks the Criterion chain recursively, and BuildSqlFrom places its
 * text after WHERE.
 */
#include "data/ObjectQuery.h"

#include "data/WideNumbers.h"

namespace DataManager::Search {

namespace {

const char16_t* OperatorText(int32_t comparison) {
    switch (comparison) {
    case kEqual:
        return u" = ";
    case kNotEqual:
        return u" <> ";
    case kLike:
        return u" LIKE ";
    case kGreater:
        return u" > ";
    case kGreaterOrEqual:
        return u" >= ";
    case kLess:
        return u" < ";
    case kLessOrEqual:
        return u" <= ";
    case kIs:
        return u" IS ";
    default:
        return u"";
    }
}

void AppendJoined(std::u16string& text, int32_t join, const std::u16string& part) {
    // The first part of a clause gets no joiner.
    if (!text.empty()) {
        text += join == kAnd ? u" AND " : u" OR ";
    }
    text += part;
}

} // namespace

std::u16string ObjectQueryBase::BuildWhere(const Criterion& node) {
    std::u16string text;
    // This start value only reaches AppendJoined while text is still empty, so it never shows.
    int32_t pendingJoin = kOr;
    if (node.group) {
        text = u"(" + BuildWhere(*node.group) + u")";
        pendingJoin = node.groupJoin;
    }
    if (!node.column.empty()) {
        // The value goes in as given, so it must already be in statement form, quotes included.
        AppendJoined(text, pendingJoin, node.column + OperatorText(node.comparison) + node.value);
        // Example: a group (a = 1) with groupJoin AND, then b = 2 with nextJoin OR and a next node
        // c = 3, gives "(a = 1) AND b = 2 OR c = 3".
        pendingJoin = node.nextJoin;
    }
    if (node.next) {
        AppendJoined(text, pendingJoin, BuildWhere(*node.next));
    }
    return text;
}

std::u16string ObjectQueryBase::BuildSqlFrom(const std::u16string& source) const {
    std::u16string sql = u"SELECT " + selectList_ + u" FROM " + source;
    if (root_) {
        sql += u" WHERE " + BuildWhere(*root_);
    }
    if (!orderBy_.empty()) {
        sql += u" ORDER BY ";
        for (size_t i = 0; i < orderBy_.size(); ++i) {
            sql += (i ? u"," : u"") + orderBy_[i].column + (orderBy_[i].ascending ? u" ASC" : u" DESC");
        }
    }
    if (rowLimit_ > 0) {
        sql += u" LIMIT " + Int64ToText(static_cast<int64_t>(rowLimit_));
    }
    return sql;
}

} // namespace DataManager::Search
