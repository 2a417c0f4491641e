#pragma once

#include "library/common/LibraryFunction.h"

#include <string>
#include <vector>

// The script family "File": whole-file text in code page 1252 or UTF-8, and copy, rename, move,
// delete, size, write time and existence of single files. Every parameter is a required "string".
namespace Larkwheel::Library::File {

template <typename Self>
class FileFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"File"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return std::vector<std::u16string>(this->GetParameterNames().size(), TypeNames::String);
    }
};

// The five functions whose names the Folder family also uses have keys of their own.
template <typename Self>
class FileFunctionWithKey : public FileFunction<Self> {
public:
    std::u16string GetKey() const override { return this->GetName() + u"1"; }
};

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

// File.Copy(SourceFilePath, DestFilePath): an existing destination is overwritten.
class Copy : public FileFunctionWithKey<Copy> {
public:
    std::u16string GetName() const override { return u"Copy"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SourceFilePath", u"DestFilePath"};
    }
    void Execute() override;
};

// File.Rename(SourceFilePath, NewFileName): the new name in the source's folder.
class Rename : public FileFunctionWithKey<Rename> {
public:
    std::u16string GetName() const override { return u"Rename"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SourceFilePath", u"NewFileName"};
    }
    void Execute() override;
};

// File.Move(SourceFilePath, DestFilePath): never onto an existing destination.
class Move : public FileFunctionWithKey<Move> {
public:
    std::u16string GetName() const override { return u"Move"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SourceFilePath", u"DestFilePath"};
    }
    void Execute() override;
};

// File.Delete(FilePathToDelete).
class Delete : public FileFunctionWithKey<Delete> {
public:
    std::u16string GetName() const override { return u"Delete"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePathToDelete"}; }
    void Execute() override;
};

// File.GetFileSize(FilePath): the size in bytes.
class GetFileSize : public FileFunction<GetFileSize> {
public:
    std::u16string GetName() const override { return u"GetFileSize"; }
    std::u16string GetReturnType() const override { return TypeNames::Numeric; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath"}; }
    void Execute() override;
};

// File.GetLastModifiedTime(FilePath): the last write time in seconds since 1970 (UTC).
class GetLastModifiedTime : public FileFunction<GetLastModifiedTime> {
public:
    std::u16string GetName() const override { return u"GetLastModifiedTime"; }
    std::u16string GetReturnType() const override { return TypeNames::DateTime; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath"}; }
    void Execute() override;
};

// File.Exists(FilePath): true for an existing file, false for a folder or nothing.
class Exists : public FileFunctionWithKey<Exists> {
public:
    std::u16string GetName() const override { return u"Exists"; }
    std::u16string GetReturnType() const override { return TypeNames::Bool; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FilePath"}; }
    void Execute() override;
};

} // namespace Larkwheel::Library::File
