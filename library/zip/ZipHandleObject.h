#pragma once

#include "library/common/NativeHandleObject.h"
#include "library/zip/ArchiveWriter.h"

namespace Larkwheel::Library::Zip {

// The native object behind a "handle:Zip:ZipArchive" value: the writer of one archive file.
// Deleting the handle object closes the file without finishing the archive.
class ZipHandleObject : public NativeHandleObject<ArchiveWriter> {
public:
    using NativeHandleObject::NativeHandleObject;
};

} // namespace Larkwheel::Library::Zip
