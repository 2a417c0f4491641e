#pragma once

#include <istream>
#include <string>
#include <vector>

namespace Larkwheel::Library::Zip {

// An entry of an archive that was not extracted, and why.
struct EntryFailure {
    std::string entryName;
    std::string reason;
};

struct Extraction {
    // False when the data holds no ZIP structure at all (neither an entry nor an archive
    // directory); an empty file counts as an archive without entries.
    bool isArchive = true;
    std::vector<EntryFailure> failures;
};

// Extracts every entry of the ZIP archive read from `archive` below `destinationFolder` (a UTF-8
// path), keeping the entries' folders and replacing files of the same names. Nothing is ever written outside
// the folder: an entry whose name is absolute or climbs out with "..", or whose way down passes a symbolic
// link that leads outside the folder (or nowhere), is refused. Refused entries and the entries POCO could not
// extract (bad data, a CRC or size mismatch, a file that cannot be created) are skipped and returned. A
// broken archive structure throws POCO's exception; data without any ZIP structure, which POCO skips as if it
// were an empty archive, is reported as no archive.
Extraction ExtractArchive(std::istream& archive, const std::string& destinationFolder);

} // namespace Larkwheel::Library::Zip
