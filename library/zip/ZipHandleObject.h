#pragma once

#include "interpreter/HandleObject.h"
#include "library/zip/ArchiveWriter.h"

#include <memory>

namespace Larkwheel::Library::Zip {

// The native object behind a "handle:Zip:ZipArchive" value: the writer of one archive file.
// Deleting the handle object closes the file without finishing the archive.
class ZipHandleObject : public HandleObject {
public:
    explicit ZipHandleObject(std::unique_ptr<ArchiveWriter> writer) : writer_(std::move(writer)) {}

    bool IsValid() const override { return writer_ != nullptr; }
    ArchiveWriter& Writer() { return *writer_; }

private:
    std::unique_ptr<ArchiveWriter> writer_;
};

} // namespace Larkwheel::Library::Zip
