/*
 * Builds the names of a database's four channel objects from the database name and an optional
 * instance suffix. Each database has its own entry point, and the service lock name is derived
 * from the mapping name.
 */
#include "data/ChannelProtocol.h"

namespace Scheduler::SharedMem {

namespace {

// For instance "t", the mapping is "Global\Tellmarsh.LarkwheelMainDb.t". The semaphore is the only
// name without the "Global\" prefix.
ChannelNames NamesOf(std::u16string_view database, std::u16string_view instance) {
    std::u16string base = std::u16string(u"Tellmarsh.") + std::u16string(database);
    std::u16string suffix = instance.empty() ? std::u16string() : u"." + std::u16string(instance);
    return ChannelNames{base + u".ClientSemaphore" + suffix, u"Global\\" + base + suffix,
                        u"Global\\" + base + u".ServerEvent" + suffix,
                        u"Global\\" + base + u".ClientEvent" + suffix};
}

} // namespace

ChannelNames MainDatabaseChannel(std::u16string_view instance) {
    return NamesOf(u"LarkwheelMainDb", instance);
}

ChannelNames LogDatabaseChannel(std::u16string_view instance) {
    return NamesOf(u"LarkwheelLogDb", instance);
}

std::u16string ServiceLockName(std::u16string_view mappingName) {
    return std::u16string(mappingName) + u".Service";
}

} // namespace Scheduler::SharedMem
