#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

// Conversions at the edge between the program's UTF-16 text and wxWidgets' strings. Like every
// conversion of the system they stop at the first NUL of their source.
wxString ToWx(std::u16string_view text);
std::u16string FromWx(const wxString& text);
