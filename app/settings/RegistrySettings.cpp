/*
 * Reads and writes single values of the settings key, and each call opens its own
 * Platform::UserSettings store. Reads create the key before reading, so asking for an absent value
 * leaves an empty key behind. The object holds no state; Instance only gives the one object the
 * accessors are called on.
 */
#include "app/settings/RegistrySettings.h"

#include "helpers/TextConversion.h"
#include "platform/settings/UserSettings.h"

namespace {

// The reader's buffer in bytes; a text plus its terminating NUL, counted in UTF-16 units, must fit
// in it.
constexpr size_t kReadBufferBytes = 1024;

std::optional<Platform::SettingValue> ReadValue(std::string_view name) {
    Platform::UserSettings store;
    store.CreateKey(RegistrySettings::kKey); // opening the key creates it, as RegCreateKey does
    return store.Read(RegistrySettings::kKey, name);
}

} // namespace

RegistrySettings& RegistrySettings::Instance() {
    static RegistrySettings instance;
    return instance;
}

bool RegistrySettings::ReadBool(std::string_view name) const {
    std::optional<Platform::SettingValue> value = ReadValue(name);
    // A missing value, a text value and the number 0 all read as false.
    return value && value->type == Platform::SettingValue::Type::Number && value->number != 0;
}

std::u16string RegistrySettings::ReadString(std::u16string_view defaultText, std::string_view name) const {
    std::optional<Platform::SettingValue> value = ReadValue(name);
    if (!value || value->type != Platform::SettingValue::Type::Text) {
        return std::u16string(defaultText);
    }
    std::u16string text = Larkwheel::Helper::Utf8ToWide(value->text);
    // Measured after conversion to UTF-16, so a character outside the BMP counts as two units.
    // Example: 511 units need (511+1)*2 = 1024 bytes and fit, but 512 need 1026 and give the
    // default rather than a shortened text.
    if ((text.size() + 1) * sizeof(char16_t) > kReadBufferBytes) {
        return std::u16string(defaultText);
    }
    return text;
}

void RegistrySettings::WriteBool(std::string_view name, bool value) {
    // A bool is stored as the number 1 or 0, the only kind of value ReadBool accepts.
    Platform::UserSettings().Write(kKey, name, Platform::SettingValue::Number(value ? 1 : 0));
}
