#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

#include <string>
#include <vector>

// The program's pictures, decoded from its compiled-in PNG resources.

// The picture of a PNG or BITMAP resource; an invalid bitmap when the program carries none.
wxImage LoadResourceImage(std::u16string_view type, int id);
wxBitmap LoadResourceBitmap(std::u16string_view type, int id);
// The images of a strip (images side by side), each `width` pixels wide.
std::vector<wxBitmap> LoadImageStrip(int id, int width);
// The application's icon in its sizes.
wxIconBundle ApplicationIcons();
