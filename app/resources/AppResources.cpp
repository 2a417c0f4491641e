/*
 * Finds a compiled-in resource by scanning the table in order; the first entry with an equal id
 * and equal type text wins, and its bytes come back as a view.
 */
#include "app/resources/AppResources.h"

namespace AppResources {

std::optional<std::string_view> Find(std::u16string_view type, uint16_t id) {
    for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const EmbeddedResource& resource = kEmbeddedResources[i];
        if (resource.id == id && type == resource.type) {
            return std::string_view(reinterpret_cast<const char*>(resource.data), resource.size);
        }
    }
    return std::nullopt;
}

} // namespace AppResources
