#include "helpers/NewGuidText.h"

#include "platform/system/SystemRandom.h"

#include <array>
#include <cstdint>

std::string NewGuidText() {
    std::array<uint8_t, 16> bytes{};
    if (!Platform::FillWithSystemRandom(bytes.data(), bytes.size())) {
        return {};
    }
    // A random (version 4) GUID of the standard variant, as the system's GUID generator makes them.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);

    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}
