/*
 * Reads, replaces and appends whole-file text for the File family. Each Execute takes its path and
 * text as required arguments and converts between the script's UTF-16 text and file bytes, in code
 * page 1252 (ToAnsi/FromAnsi) or UTF-8. Replacing goes through WriteWholeFile, and appending opens
 * or creates the file and writes at its end. ReadAnsi reads the raw bytes, while ReadUTF8 reads
 * through ReadTextFile. A failed replace is thrown as an exception carrying the system's error
 * text.
 */
#include "library/file/FileTextFunctions.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "platform/files/WholeFileWrite.h"

#include <string_view>

// Whole-file text: reading, replacing and appending.
namespace Larkwheel::Library::File {

namespace {

// Copies the bytes into a std::string unchanged, so FromAnsi sees exactly what is on disk.
std::string ReadBytes(const std::u16string& path) {
    Helper::File file(true);
    file.Open(path);
    std::vector<uint8_t> bytes;
    file.ReadAll(bytes);
    file.Close();
    return std::string(bytes.begin(), bytes.end());
}

// The bytes become the whole content in one step, so a write that fails leaves the old content.
void ReplaceContent(const std::u16string& path, const std::string& bytes) {
    if (!Platform::WriteWholeFile(Helper::WideToUtf8(path), bytes.data(), bytes.size())) {
        throw Helper::Exception(Helper::GetLastErrorText());
    }
}

// An absent file is created, so appending to it leaves the text as its whole content. withSecurity
// comes from the instance's securityFlag.
void AppendContent(const std::u16string& path, const std::string& bytes, bool withSecurity) {
    Helper::File file;
    file.OpenOrCreate(path, withSecurity);
    file.SeekToEnd();
    file.Write(std::vector<uint8_t>(bytes.begin(), bytes.end()), static_cast<uint32_t>(bytes.size()));
    file.Close();
}

} // namespace

void ReadAnsi::Execute() {
    std::u16string path = RequiredText(*this, 1);
    SetResult(Value::CreateString(Helper::FromAnsi(ReadBytes(path))));
}

void WriteAnsi::Execute() {
    std::u16string path = RequiredText(*this, 1);
    std::u16string text = RequiredText(*this, 2);
    // Unlike the append functions, this passes no securityFlag: the replace path has no such
    // parameter.
    ReplaceContent(path, Helper::ToAnsi(text));
}

void AppendAnsi::Execute() {
    std::u16string path = RequiredText(*this, 1);
    std::u16string text = RequiredText(*this, 2);
    AppendContent(path, Helper::ToAnsi(text), securityFlag);
}

void ReadUTF8::Execute() {
    std::u16string path = RequiredText(*this, 1);
    SetResult(Value::CreateString(Helper::Utf8ToWide(Helper::ReadTextFile(path))));
}

void WriteUTF8::Execute() {
    std::u16string path = RequiredText(*this, 1);
    std::u16string text = RequiredText(*this, 2);
    ReplaceContent(path, Helper::WideToUtf8(text));
}

void AppendUTF8::Execute() {
    std::u16string path = RequiredText(*this, 1);
    std::u16string text = RequiredText(*this, 2);
    AppendContent(path, Helper::WideToUtf8(text), securityFlag);
}

} // namespace Larkwheel::Library::File
