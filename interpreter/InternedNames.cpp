#include "interpreter/InternedNames.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace Larkwheel {

namespace {

// The names are never freed. A process meets only a handful of them (the types, namespaces and
// classes that its built-in functions and scripts declare), and a value may read its type name at
// any time, also while statics are destroyed at exit; so the table is made once and left alone.
struct NameTable {
    std::mutex mutex;
    std::unordered_set<std::u16string> names; // a node never moves, so its address stays valid
};

NameTable& SharedTable() {
    static NameTable* table = new NameTable;
    return *table;
}

const std::u16string& InternShared(std::u16string_view name) {
    NameTable& table = SharedTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return *table.names.emplace(name).first;
}

} // namespace

const std::u16string& InternedName(std::u16string_view name) {
    // Each thread remembers the names it has already met, so that only a name new to the thread
    // takes the lock; the keys view the shared names, which outlive every thread.
    thread_local std::unordered_map<std::u16string_view, const std::u16string*> known;
    auto found = known.find(name);
    if (found != known.end()) {
        return *found->second;
    }
    const std::u16string& shared = InternShared(name);
    known.emplace(shared, &shared);
    return shared;
}

} // namespace Larkwheel
