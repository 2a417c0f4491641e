#pragma once

#include "library/file/FileFunction.h"

#include <string>
#include <vector>

// Whole-file text of the File family: reading, replacing and appending, in code page 1252 or UTF-8.
namespace Larkwheel::Library::File {

// File.ReadAnsi(FilePath): the file's bytes as code page 1252 text, up to a first NUL.
class ReadAnsi : public FileFunction<ReadAnsi> {
public:
    std::u16string GetName() const override { return u"ReadAnsi"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath"}; }
    void Execute() override;
};

// File.WriteAnsi(FilePath, AnsiString): the text in code page 1252 as the whole new content.
class WriteAnsi : public FileFunction<WriteAnsi> {
public:
    std::u16string GetName() const override { return u"WriteAnsi"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath", u"AnsiString"}; }
    void Execute() override;
};

// File.AppendAnsi(FilePath, String): the text in code page 1252 at the end of the file.
class AppendAnsi : public FileFunction<AppendAnsi> {
public:
    std::u16string GetName() const override { return u"AppendAnsi"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath", u"String"}; }
    void Execute() override;
};

// File.ReadUTF8(FilePath): the file as UTF-8 text without a leading byte-order mark.
class ReadUTF8 : public FileFunction<ReadUTF8> {
public:
    std::u16string GetName() const override { return u"ReadUTF8"; }
    std::u16string GetReturnType() const override { return TypeNames::String; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath"}; }
    void Execute() override;
};

// File.WriteUTF8(FilePath, AnsiString): the text in UTF-8, without a byte-order mark, as the whole
// new content.
class WriteUTF8 : public FileFunction<WriteUTF8> {
public:
    std::u16string GetName() const override { return u"WriteUTF8"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath", u"AnsiString"}; }
    void Execute() override;
};

// File.AppendUTF8(FilePath, AnsiString): the text in UTF-8 at the end of the file.
class AppendUTF8 : public FileFunction<AppendUTF8> {
public:
    std::u16string GetName() const override { return u"AppendUTF8"; }
    std::u16string GetReturnType() const override { return TypeNames::None; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath", u"AnsiString"}; }
    void Execute() override;
};

} // namespace Larkwheel::Library::File
