#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

// Text crosses into wx as UTF-8; both conversions stop at the first NUL.
wxString ToWx(std::u16string_view text);
std::u16string FromWx(const wxString& text);
