#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// What the function and the property registry share.
namespace Larkwheel {

// The process's one registry of type Registry: made by `make` on the first call, which then also
// runs `registerAll` once. Never destroyed: the registered templates stay reachable until the
// registry's Clear or the process ends. The registering objects call the registry's Instance again
// while `registerAll` runs; on that thread they get the registry as it stands.
template <typename Registry, typename Make>
Registry& FirstUseInstance(Make make, void (*registerAll)()) {
    static Registry* registry = make();
    static std::atomic<bool> ready{false};
    if (!ready.load(std::memory_order_acquire)) {
        static std::recursive_mutex firstUse;
        std::lock_guard<std::recursive_mutex> guard(firstUse);
        static bool registering = false;
        if (!registering) {
            registering = true;
            registerAll();
            ready.store(true, std::memory_order_release);
        }
    }
    return *registry;
}

// The keys of one level of a registry's map, in key order.
template <typename Map>
std::vector<std::u16string> KeysOf(const Map& map) {
    std::vector<std::u16string> keys;
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

} // namespace Larkwheel
