#pragma once

#include "library/common/FamilyModules.h"

#include <string>
#include <vector>

// The script family "Zip": one-shot compressors, an archive handle to fill, and the extractor.
namespace Larkwheel::Library::Zip {

template <typename Self>
class ZipFunction : public ModuleFunction<Self, FunctionFamily::Zip> {
public:
    std::u16string GetNamespace() const override { return u"Zip"; }
    std::u16string GetReturnType() const override { return u"bool"; }
};

// Zip.CompressSingleFile(FilePathToCompress, ZipFilePath): a new archive with the one file.
class CompressSingleFile : public ZipFunction<CompressSingleFile> {
public:
    std::u16string GetName() const override { return u"CompressSingleFile"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"FilePathToCompress", u"ZipFilePath"};
    }
    void Run();
};

// Zip.CompressSingleFolder(FolderPathToCompress, ZipFilePath): a new archive with the folder tree
// under the folder's name.
class CompressSingleFolder : public ZipFunction<CompressSingleFolder> {
public:
    std::u16string GetName() const override { return u"CompressSingleFolder"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"FolderPathToCompress", u"ZipFilePath"};
    }
    void Run();
};

// Zip.CreateZipArchive(ZipFilePath): creates the archive file and a handle to add to it.
class CreateZipArchive : public ZipFunction<CreateZipArchive> {
public:
    std::u16string GetName() const override { return u"CreateZipArchive"; }
    std::u16string GetReturnType() const override { return u"handle:Zip:ZipArchive"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"ZipFilePath"}; }
    void Run();
};

// Zip.FinalizeZipArchive(ZipArchive): writes the archive's directory, closes it and frees the handle.
class FinalizeZipArchive : public ZipFunction<FinalizeZipArchive> {
public:
    std::u16string GetName() const override { return u"FinalizeZipArchive"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"handle:Zip:ZipArchive"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"ZipArchive"}; }
    void Run();
};

// Zip.AddFileToZipArchive(ZipArchive, FilePathToAdd): one file under its file name.
class AddFileToZipArchive : public ZipFunction<AddFileToZipArchive> {
public:
    std::u16string GetName() const override { return u"AddFileToZipArchive"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"handle:Zip:ZipArchive", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"ZipArchive", u"FilePathToAdd"};
    }
    void Run();
};

// Zip.AddFolderToZipArchive(ZipArchive, FolderPathToAdd): a folder tree under the folder's name.
class AddFolderToZipArchive : public ZipFunction<AddFolderToZipArchive> {
public:
    std::u16string GetName() const override { return u"AddFolderToZipArchive"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"handle:Zip:ZipArchive", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"ZipArchive", u"FolderPathToAdd"};
    }
    void Run();
};

// Zip.Decompress(ZipFilePath, DestinationFolderPath): every entry into the folder, which is
// created when missing. False, with the entries named in the error, when some were not extracted.
class Decompress : public ZipFunction<Decompress> {
public:
    std::u16string GetName() const override { return u"Decompress"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"ZipFilePath", u"DestinationFolderPath"};
    }
    void Run();
};

} // namespace Larkwheel::Library::Zip
