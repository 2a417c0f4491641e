#pragma once

#include "library/file/FileFunction.h"

#include <string>
#include <vector>

// Single files as items, of the File family: copy, rename, move, delete, size, write time, existence.
namespace Larkwheel::Library::File {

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
