/*
 * Declares the seven script-visible Ftp functions. Each class derives from FtpFunction, which ties
 * it to the Ftp family module and the "Ftp" namespace. Each describes its signature to the
 * interpreter through its name, return type, parameter types and names, and optional
 * required-parameter count. Names in brackets mark optional trailing parameters, which lie beyond
 * the count that GetRequiredParameterCount returns. The Run bodies read arguments by the positions
 * these lists give, so the lists and the bodies must change together.
 */
#pragma once

#include "library/common/FamilyModules.h"

#include <string>
#include <vector>

// The script family "Ftp": FTP client handles, listings, directories and transfers.
namespace Larkwheel::Library::Ftp {

// Self is the concrete function class; it is passed on to ModuleFunction together with the Ftp
// family tag.
template <typename Self>
class FtpFunction : public ModuleFunction<Self, FunctionFamily::Ftp> {
public:
    std::u16string GetNamespace() const override { return u"Ftp"; }
};

// Ftp.CreateFtpClient(FtpHost, [Port], [UserName], [Password]): port 21 by default.
class CreateFtpClient : public FtpFunction<CreateFtpClient> {
public:
    void Run();
    std::u16string GetName() const override { return u"CreateFtpClient"; }
    std::u16string GetReturnType() const override { return u"handle:Ftp:FtpClient"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        // Types follow the order of GetParameterNames. The port is numeric here, and PortArgument
        // turns it into a 16-bit port.
        return {u"string", u"numeric", u"string", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        return {u"FtpHost", u"[Port]", u"[UserName]", u"[Password]"};
    }
    // Only FtpHost is required, so Port, UserName and Password may be left off from the end.
    int32_t GetRequiredParameterCount() const override { return 1; }
};

// Ftp.DestroyFtpClient(FtpClient): QUIT, then the handle is released.
class DestroyFtpClient : public FtpFunction<DestroyFtpClient> {
public:
    void Run();
    std::u16string GetName() const override { return u"DestroyFtpClient"; }
    // Nothing is returned; the call's effect is that the handle argument is released.
    std::u16string GetReturnType() const override { return u"none"; }
    // The handle type string must match the one CreateFtpClient creates, namespace "Ftp" and type
    // "FtpClient", or scripts cannot pass one to the other.
    std::vector<std::u16string> GetParameterTypes() const override { return {u"handle:Ftp:FtpClient"}; }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FtpClient"}; }
};

// Ftp.List(FtpClient, [Path]): the NLST lines of Path, of the current directory without it.
class List : public FtpFunction<List> {
public:
    void Run();
    std::u16string GetName() const override { return u"List"; }
    std::u16string GetReturnType() const override { return u"array:string"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"handle:Ftp:FtpClient", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FtpClient", u"[Path]"}; }
    // Only the client is required; without Path the listing is of the server's current directory.
    int32_t GetRequiredParameterCount() const override { return 1; }
};

// Ftp.IsDirectory(FtpClient, Path).
class IsDirectory : public FtpFunction<IsDirectory> {
public:
    void Run();
    std::u16string GetName() const override { return u"IsDirectory"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"handle:Ftp:FtpClient", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FtpClient", u"Path"}; }
};

// Ftp.CreateDirectory(FtpClient, Path): the directory and its missing parents.
class CreateFtpDirectory : public FtpFunction<CreateFtpDirectory> {
public:
    void Run();
    // The script-facing name is CreateDirectory, while the class is named CreateFtpDirectory;
    // scripts see only this string.
    std::u16string GetName() const override { return u"CreateDirectory"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"handle:Ftp:FtpClient", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override { return {u"FtpClient", u"Path"}; }
};

// Ftp.Download(FtpClient, ServerPath, LocalPath): a directory tree below the local folder, or one
// file to the local file.
class Download : public FtpFunction<Download> {
public:
    void Run();
    std::u16string GetName() const override { return u"Download"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"handle:Ftp:FtpClient", u"string", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        // ServerPath comes before LocalPath, the reverse of Upload, and Download::Run reads
        // positions 2 and 3 in this order.
        return {u"FtpClient", u"ServerPath", u"LocalPath"};
    }
};

// Ftp.Upload(FtpClient, LocalPath, ServerPath): a local folder tree, or one file.
class Upload : public FtpFunction<Upload> {
public:
    void Run();
    std::u16string GetName() const override { return u"Upload"; }
    std::u16string GetReturnType() const override { return u"bool"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return {u"handle:Ftp:FtpClient", u"string", u"string"};
    }
    std::vector<std::u16string> GetParameterNames() const override {
        // LocalPath is position 2 and ServerPath position 3, matching the positions Upload::Run
        // reads.
        return {u"FtpClient", u"LocalPath", u"ServerPath"};
    }
};

} // namespace Larkwheel::Library::Ftp
