#pragma once

#include "data/Criterion.h"
#include "data/Database.h"
#include "data/DatabaseType.h"
#include "data/ViewObject.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace DataManager::Search {

// What every object query shares: the condition, the select list and the ORDER BY items.
class ObjectQueryBase {
public:
    struct OrderByItem {
        std::u16string column;
        bool ascending;
    };

    virtual ~ObjectQueryBase() = default;

    // The condition text of a chain: a group in parentheses, then the node's own comparison, then
    // the next node, each joined to what comes before by " AND " (join 1) or " OR ".
    static std::u16string BuildWhere(const Criterion& node);

    void SetSelectList(std::u16string selectList) { selectList_ = std::move(selectList); }
    void AddOrderBy(std::u16string column, bool ascending) {
        orderBy_.push_back({std::move(column), ascending});
    }
    // At most this many rows (a LIMIT after the ORDER BY items); 0, the default, for all.
    void SetRowLimit(size_t limit) { rowLimit_ = limit; }

protected:
    explicit ObjectQueryBase(const Criterion* root) : root_(root) {}

    // "SELECT " select list " FROM " source, then the WHERE clause, the ORDER BY items and the
    // row limit.
    std::u16string BuildSqlFrom(const std::u16string& source) const;

private:
    const Criterion* root_; // not owned; null for all rows
    std::u16string selectList_ = u"*";
    std::vector<OrderByItem> orderBy_;
    size_t rowLimit_ = 0;
};

// Reads every row of T's table (or view) that meets the condition, as new row objects.
template <typename T>
class ObjectQuery : public ObjectQueryBase {
public:
    using Results = std::vector<std::unique_ptr<T>>;

    explicit ObjectQuery(const Criterion* root = nullptr) : ObjectQueryBase(root) {}

    // One exchange; one new object per row, in the order received, each built as a new object and
    // given LoadFromRecord and AfterLoad. A failed exchange leaves no objects behind.
    virtual Results Execute(Database& database) {
        ResultSet rows = database.Execute(BuildSql(database));
        Results objects;
        objects.reserve(rows.size());
        for (const ResultRow& row : rows) {
            auto object = std::make_unique<T>();
            object->LoadFromRecord(row);
            object->AfterLoad(database);
            objects.push_back(std::move(object));
        }
        return objects;
    }

    std::u16string BuildSql(Database&) const { return BuildSqlFrom(SourceName()); }

private:
    static std::u16string SourceName() {
        T defaults;
        if constexpr (std::is_base_of_v<ViewObject, T>) {
            return defaults.GetViewName();
        } else {
            return defaults.GetTableName();
        }
    }
};

// Runs the query on a database of a known type (Scheduler::Exception 200 otherwise).
template <typename T>
typename ObjectQuery<T>::Results RunQuery(Database& database, ObjectQuery<T>& query) {
    RequireKnownDatabaseType(database);
    return query.Execute(database);
}

// Deletes every object of a result and releases the vector's storage.
template <typename T>
void FreeResults(std::vector<std::unique_ptr<T>>& results) {
    results.clear();
    results.shrink_to_fit();
}

} // namespace DataManager::Search
