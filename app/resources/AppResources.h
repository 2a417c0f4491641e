#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The program's own resources (pictures, bitmaps of toolbars and lists, the editor's language
// definition), compiled into it from resources/Resources.list and found by type and id, as the
// resources of a Windows program's module are.
namespace AppResources {

struct EmbeddedResource {
    const char16_t* type;
    uint16_t id;
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;

// The bytes of the resource, or nullopt when the program carries none of that type and id.
std::optional<std::string_view> Find(std::u16string_view type, uint16_t id);

} // namespace AppResources
