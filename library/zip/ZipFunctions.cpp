/*
 * Bodies of the seven Zip functions, built on ArchiveWriter for writing and ExtractArchive for
 * reading. The one-shot functions create a writer, add one file or folder and close it at once.
 * CreateZipArchive wraps a writer in a ZipHandleObject so later calls can add to it until
 * FinalizeZipArchive closes it and releases the handle. Helpers turn failed checks, entry
 * conflicts and extraction failures into function errors that name the path or entry.
 */
#include "library/zip/ZipFunctions.h"

#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "library/zip/ArchiveExtractor.h"
#include "library/zip/ArchiveWriter.h"
#include "library/zip/ZipHandleObject.h"
#include "platform/files/FileReadStream.h"
#include "platform/system/LastError.h"

namespace Larkwheel::Library::Zip {

namespace {

using Helper::Utf8ToWide;
using Helper::WideToUtf8;

// The writer behind the first argument; also refused when the handle was finalized (through any
// copy) or stands for another kind of object.
ArchiveWriter& WriterArgument(const FunctionTemplate& function) {
    // RequireHandle refuses argument 1 unless it holds a ZipHandleObject; Get yields the writer
    // that object owns.
    return *RequireHandle<ZipHandleObject>(function, 1).Get();
}

void RequireFile(const FunctionTemplate& function, const std::u16string& path) {
    if (!Helper::FileExists(path))
        ThrowFunctionError(function, u"Path '" + path + u"' is not a valid file.");
}

void RequireFolder(const FunctionTemplate& function, const std::u16string& path) {
    if (!Helper::FolderExists(path))
        ThrowFunctionError(function, u"Path '" + path + u"' is not a valid folder.");
}

std::unique_ptr<ArchiveWriter> CreateArchive(const FunctionTemplate& function, const std::u16string& path) {
    // Create truncates an existing file at once, so any check of a source against the archive has
    // to come before this call.
    std::unique_ptr<ArchiveWriter> writer = ArchiveWriter::Create(WideToUtf8(path));
    if (writer == nullptr)
        ThrowFunctionError(function, u"Failed to create zip archive '" + path + u"'.");
    return writer;
}

// A file cannot go into the archive that is written from it: creating the archive would empty the
// file first, and adding it would read the archive's own growing output.
void RefuseArchiveItself(const FunctionTemplate& function, const std::u16string& file, bool isArchive) {
    if (isArchive)
        ThrowFunctionError(function, u"Path '" + file + u"' is the zip archive itself.");
}

// Rethrows the conflict as a function error with the entry name in POCO's form, for example
// 'logs/sub/' for a folder.
[[noreturn]] void RefuseDuplicate(const FunctionTemplate& function, const EntryConflict& conflict) {
    ThrowFunctionError(function, u"The zip archive already holds an entry named '" +
                                     Utf8ToWide(conflict.EntryName()) + u"'.");
}

void AddFile(const FunctionTemplate& function, ArchiveWriter& writer, const std::u16string& file) {
    RefuseArchiveItself(function, file, writer.IsArchiveFile(WideToUtf8(file)));
    try {
        // The entry takes only the file's last name part, so adding two files named a.txt from
        // different folders ends in a conflict.
        writer.AddFile(WideToUtf8(file), WideToUtf8(Helper::GetFileName(file)));
    } catch (const EntryConflict& conflict) {
        RefuseDuplicate(function, conflict);
    }
}

void AddFolder(const FunctionTemplate& function, ArchiveWriter& writer, const std::u16string& folder) {
    try {
        // The folder's last name becomes the root of every entry: folder /data/logs gives entries
        // such as logs/x.txt and logs/sub/.
        writer.AddFolder(WideToUtf8(folder), WideToUtf8(Helper::GetFileName(folder)));
    } catch (const EntryConflict& conflict) {
        RefuseDuplicate(function, conflict);
    }
}

std::u16string DescribeFailures(const std::vector<EntryFailure>& failures) {
    // Produces, for example: Some entries were not extracted: '../x' (its name leads outside the
    // destination folder); 'b.txt' (reason).
    std::u16string text = u"Some entries were not extracted:";
    for (size_t i = 0; i < failures.size(); ++i) {
        text += (i == 0 ? u" '" : u"; '") + Utf8ToWide(failures[i].entryName) + u"' (" +
                Utf8ToWide(failures[i].reason) + u")";
    }
    return text + u".";
}

} // namespace

void CompressSingleFile::Run() {
    const std::u16string& file = RequiredText(*this, 1);
    const std::u16string& archive = RequiredText(*this, 2);
    RequireFile(*this, file);
    // NameSameFile is false while the archive does not exist yet, so a new archive path always
    // passes.
    RefuseArchiveItself(*this, file, NameSameFile(WideToUtf8(file), WideToUtf8(archive)));
    std::unique_ptr<ArchiveWriter> writer = CreateArchive(*this, archive);
    AddFile(*this, *writer, file);
    writer->Close();
    SetBoolResult(true);
}

void CompressSingleFolder::Run() {
    const std::u16string& folder = RequiredText(*this, 1);
    const std::u16string& archive = RequiredText(*this, 2);
    RequireFolder(*this, folder);
    // No self-check is needed here: PlanFolder skips the archive file when it lies inside the
    // folder.
    std::unique_ptr<ArchiveWriter> writer = CreateArchive(*this, archive);
    AddFolder(*this, *writer, folder);
    writer->Close();
    SetBoolResult(true);
}

void CreateZipArchive::Run() {
    std::unique_ptr<ArchiveWriter> writer = CreateArchive(*this, RequiredText(*this, 1));
    SetResult(Value::CreateHandle(u"Zip", u"ZipArchive", new ZipHandleObject(std::move(writer))));
}

void FinalizeZipArchive::Run() {
    WriterArgument(*this).Close(); // when this fails the handle stays, as the archive does
    // Frees the handle object, and with it the writer, only after its file was closed.
    GetArgument(1)->ReleaseHandle();
    SetBoolResult(true);
}

void AddFileToZipArchive::Run() {
    ArchiveWriter& writer = WriterArgument(*this);
    const std::u16string& file = RequiredText(*this, 2);
    RequireFile(*this, file);
    AddFile(*this, writer, file);
    SetBoolResult(true);
}

void AddFolderToZipArchive::Run() {
    ArchiveWriter& writer = WriterArgument(*this);
    const std::u16string& folder = RequiredText(*this, 2);
    RequireFolder(*this, folder);
    AddFolder(*this, writer, folder);
    SetBoolResult(true);
}

void Decompress::Run() {
    const std::u16string& archive = RequiredText(*this, 1);
    const std::u16string& destination = RequiredText(*this, 2);
    RequireFile(*this, archive);
    // A missing destination is created with the function's security flag; an existing one is used
    // as it is.
    if (!Helper::FolderExists(destination)) {
        if (!Helper::CreateFolder(destination, securityFlag))
            ThrowFunctionError(*this, u"Path '" + destination + u"' is not a valid folder.");
        // The existence test that said "no" left its code behind; the folder is there now.
        Platform::SetLastError(Platform::kErrorSuccess);
    }
    // Only a regular file is read: a pipe must not keep the call waiting for a writer.
    std::unique_ptr<std::istream> in = Platform::OpenFileReadStream(WideToUtf8(archive));
    if (in == nullptr)
        ThrowFunctionError(*this, u"Failed to open zip archive '" + archive + u"'.");
    // Entries refused by the guard or failed by POCO are skipped and returned in failures, not
    // thrown.
    const Extraction extraction = ExtractArchive(*in, WideToUtf8(destination));
    // Data with no ZIP structure is an error, while an empty file passes as an archive with no
    // entries.
    if (!extraction.isArchive)
        ThrowFunctionError(*this, u"Path '" + archive + u"' is not a zip archive.");
    // The result is set before a possible throw: false when any entry failed, and the error then
    // names each failed entry.
    SetBoolResult(extraction.failures.empty());
    if (!extraction.failures.empty())
        ThrowFunctionError(*this, DescribeFailures(extraction.failures));
}

} // namespace Larkwheel::Library::Zip
