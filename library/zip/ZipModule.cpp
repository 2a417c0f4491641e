#include "library/common/FamilyModules.h"
#include "library/zip/ZipFunctions.h"

// The module larkwheel-zip.so: the bodies of the Zip functions, which the program registers itself.
using namespace Larkwheel::Library::Zip;

LARKWHEEL_FAMILY_MODULE(CompressSingleFile, CompressSingleFolder, CreateZipArchive, FinalizeZipArchive,
                        AddFileToZipArchive, AddFolderToZipArchive, Decompress)
