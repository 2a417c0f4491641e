#pragma once

#include <wx/string.h>

// The program's string table: the texts of the Ids::String numbers; "" for a number without one.
wxString LoadResourceString(int id);
