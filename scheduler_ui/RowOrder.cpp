/*
 * Compares two rows by one column, reading the field in the form that the kind names.
 */
#include "scheduler_ui/RowOrder.h"

namespace RowOrder {

bool Less(const DataManager::SimpleObject& a, const DataManager::SimpleObject& b,
          const std::u16string& column, Kind kind) {
    switch (kind) {
    case Kind::Text:
        return a.GetField(column) < b.GetField(column);
    case Kind::Integer:
        return a.GetFieldInt(column) < b.GetFieldInt(column);
    case Kind::Integer64:
        return a.GetFieldInt64(column) < b.GetFieldInt64(column);
    case Kind::Flag:
        // Only a false-before-true pair counts as less, so in ascending order the false rows come
        // first.
        return !a.GetFieldBool(column) && b.GetFieldBool(column);
    }
    return false;
}

} // namespace RowOrder
