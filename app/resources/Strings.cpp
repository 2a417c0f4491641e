/*
 * Looks up the text of a string-table number in a fixed map built once, on the first call. It
 * converts the stored UTF-8 to a wxString, and a number with no entry gives an empty wxString.
 */
#include "app/resources/Strings.h"

#include "app/resources/ResourceIds.h"

#include <map>

wxString LoadResourceString(int id) {
    static const std::map<int, const char*> table = {
        {Ids::kStringOleFailed,
         "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {Ids::kStringToolbarStandard, "Standard"},
        {Ids::kStringCustomize, "Customize..."},
        {Ids::kStringWindows, "&Windows..."},
        {Ids::kStringExplorer, "Explorer"},
        {Ids::kStringEdit, "Edit"},
        {Ids::kStringIndicatorProgress, " "},
        {Ids::kStringIndicatorLoading, " "},
        {Ids::kStringIndicatorSpare, " "},
        {Ids::kStringAppName, "Larkwheel"},
        {Ids::kStringReady, "Ready"},
    };
    // The map is ordered by number, so find looks the number up directly; duplicate enum values
    // would have to share one text.
    auto found = table.find(id);
    return found == table.end() ? wxString() : wxString::FromUTF8(found->second);
}
