#include "app/editor/ScriptFile.h"

#include "helpers/File.h"
#include "helpers/TextConversion.h"

std::u16string ReadScriptFile(const std::u16string& path) {
    Larkwheel::Helper::File file(true);
    file.Open(path);
    std::vector<uint8_t> bytes;
    file.ReadAll(bytes);
    file.Close();
    return Utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteScriptFile(const std::u16string& path, const std::u16string& text) {
    std::string utf8 = WideToUtf8(text);
    std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    Larkwheel::Helper::File file;
    file.Create(path);
    file.Write(bytes, static_cast<uint32_t>(bytes.size()));
    file.Close();
}
