#pragma once

#include "app/frame/FileDialogs.h"

#include <string>

// The save dialog of "Make an EXE": it proposes the script's name without its extension, since a
// program on Linux carries none, and keeps the name the user types as it is (no extension added).
FileDialogRequest MakeExeDialogRequest(const std::u16string& documentTitle);
