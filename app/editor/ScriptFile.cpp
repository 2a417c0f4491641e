#include "app/editor/ScriptFile.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/TextConversion.h"
#include "platform/WholeFileWrite.h"

std::u16string ReadScriptFile(const std::u16string& path) {
    Larkwheel::Helper::File file(true);
    file.Open(path);
    std::vector<uint8_t> bytes;
    file.ReadAll(bytes);
    file.Close();
    return Utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteScriptFile(const std::u16string& path, const std::u16string& text) {
    // The new text goes into a file beside the old one, which takes its place only once it is
    // written whole: a full disk or a failing device leaves the old script as it was.
    std::string utf8 = WideToUtf8(text);
    if (!Platform::WriteWholeFile(WideToUtf8(path), utf8.data(), utf8.size())) {
        throw Larkwheel::Helper::Exception(Larkwheel::Helper::GetLastErrorText());
    }
}
