#pragma once

#include "library/common/LibraryFunction.h"

#include <string>
#include <vector>

// The script family "Folder": searches and listings, existence, creation, copies and one-way
// synchronisation of folder trees, rename, move and deletion of trees.
namespace Larkwheel::Library::Folder {

template <typename Self>
class FolderFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"Folder"; }
};

// Folder.FindFiles(Path, QueryString): the full paths of the entries that match the wildcard
// pattern, folders and "." and ".." included when they match.
class FindFiles : public FolderFunction<FindFiles> {
public:
    std::u16string GetName() const override { return u"FindFiles"; }
    std::u16string GetReturnType() const override { return u"array:string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Path", u"QueryString"}; }
    void Execute() override;
};

// Folder.ListFiles(Path): the full paths of the files of the folder.
class ListFiles : public FolderFunction<ListFiles> {
public:
    std::u16string GetName() const override { return u"ListFiles"; }
    std::u16string GetReturnType() const override { return u"array:string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Path"}; }
    void Execute() override;
};

// Folder.ListFolders(Path): the full paths of the sub-folders, without "." and "..".
class ListFolders : public FolderFunction<ListFolders> {
public:
    std::u16string GetName() const override { return u"ListFolders"; }
    std::u16string GetReturnType() const override { return u"array:string"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Path"}; }
    void Execute() override;
};

// Folder.Exists(Path).
class Exists : public FolderFunction<Exists> {
public:
    std::u16string GetName() const override { return u"Exists"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Path"}; }
    void Execute() override;
};

// Folder.Create(Path): the folder with every missing folder above it.
class Create : public FolderFunction<Create> {
public:
    std::u16string GetName() const override { return u"Create"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"Path"}; }
    void Execute() override;
};

// The two tree copies share their parameters: source, destination and the optional flag.
template <typename Self>
class TreeCopyFunction : public FolderFunction<Self> {
public:
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"string", u"bool"}; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SourceFolderPath", u"DestFolderPath", u"[CancelOnFirstError]"};
    }
    int32_t GetRequiredParameterCount() const override { return 2; }
};

// Folder.Copy(SourceFolderPath, DestFolderPath, [CancelOnFirstError]).
class Copy : public TreeCopyFunction<Copy> {
public:
    std::u16string GetName() const override { return u"Copy"; }
    void Execute() override;
};

// Folder.Sync(SourceFolderPath, DestFolderPath, [CancelOnFirstError]).
class Sync : public TreeCopyFunction<Sync> {
public:
    std::u16string GetName() const override { return u"Sync"; }
    void Execute() override;
};

// Folder.Rename(SourceFolderPath, NewFolderName): the new name under the same parent.
class Rename : public FolderFunction<Rename> {
public:
    std::u16string GetName() const override { return u"Rename"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SourceFolderPath", u"NewFolderName"};
    }
    void Execute() override;
};

// Folder.Move(SourceFolderPath, DestFolderPath): within one file system, never onto an existing entry.
class Move : public FolderFunction<Move> {
public:
    std::u16string GetName() const override { return u"Move"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"string"}; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SourceFolderPath", u"DestFolderPath"};
    }
    void Execute() override;
};

// Folder.Delete(SourceFolderPath, [CancelOnFirstError]): the whole tree.
class Delete : public FolderFunction<Delete> {
public:
    std::u16string GetName() const override { return u"Delete"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override { return {u"string", u"bool"}; }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"SourceFolderPath", u"[CancelOnFirstError]"};
    }
    int32_t GetRequiredParameterCount() const override { return 1; }
    void Execute() override;
};

} // namespace Larkwheel::Library::Folder
