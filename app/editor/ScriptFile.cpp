#include "app/editor/ScriptFile.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/TextConversion.h"
#include "platform/files/WholeFileWrite.h"

namespace {

std::u16string Number(size_t value) {
    return Utf8ToWide(std::to_string(value));
}

// What the editor's text (up to the first NUL, converted from UTF-8) loses of the file's bytes.
std::u16string LossOnSave(std::string_view bytes) {
    std::u16string loss;
    const size_t nul = bytes.find('\0');
    const std::string_view kept = bytes.substr(0, nul);
    if (nul != std::string_view::npos) {
        loss = u"it holds a NUL byte, and only the " + Number(kept.size()) + u" bytes before it (of " +
               Number(bytes.size()) + u") were loaded; the rest of the file is not saved";
    }
    if (WideToUtf8(Utf8ToWide(kept)) != kept) {
        if (!loss.empty()) {
            loss += u", and ";
        }
        loss += u"it holds bytes that are not UTF-8 text, which were loaded and are saved as the "
                u"replacement character U+FFFD";
    }
    return loss;
}

// A failure of the file at `path`, named in the text: the system's text alone does not say which
// of the open scripts (or which chosen name) it was about.
Larkwheel::Helper::Exception FileFailure(const std::u16string& what, const std::u16string& path,
                                         const std::u16string& reason) {
    return Larkwheel::Helper::Exception(u"The script file '" + path + u"' could not be " + what + u": " +
                                        reason);
}

LoadedScriptFile ReadFromDisk(const std::u16string& path) {
    LoadedScriptFile loaded;
    // Taken before the read: a change made while reading makes the next Save ask, never the other
    // way round.
    loaded.stamp = Platform::StampOfFile(WideToUtf8(path));
    Larkwheel::Helper::File file(true);
    file.Open(path);
    std::vector<uint8_t> bytes;
    file.ReadAll(bytes);
    file.Close();
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    loaded.text = Utf8ToWide(view);
    loaded.lossOnSave = LossOnSave(view);
    return loaded;
}

} // namespace

LoadedScriptFile LoadScriptFile(const std::u16string& path) {
    try {
        return ReadFromDisk(path);
    } catch (const Larkwheel::Helper::Exception& failure) {
        throw FileFailure(u"read", path, failure.message);
    }
}

std::u16string ReadScriptFile(const std::u16string& path) {
    return LoadScriptFile(path).text;
}

Platform::FileStamp WriteScriptFile(const std::u16string& path, const std::u16string& text) {
    // The new text goes into a file beside the old one, which takes its place only once it is
    // written whole: a full disk or a failing device leaves the old script as it was.
    std::string utf8 = WideToUtf8(text);
    std::string target = WideToUtf8(path);
    if (!Platform::WriteWholeFile(target, utf8.data(), utf8.size())) {
        throw FileFailure(u"written", path, Larkwheel::Helper::GetLastErrorText());
    }
    return Platform::StampOfFile(target);
}
