#pragma once

#include <string>

// Script files (".larkwheel"): the text as UTF-8 without a byte-order mark. Reading keeps the
// text up to the first NUL byte; a byte-order mark at the start stays in the text as U+FEFF, so
// that saving writes it back as it was. Both throw Larkwheel::Helper::Exception with the system's
// text when the file cannot be opened, read, created or written.
std::u16string ReadScriptFile(const std::u16string& path);
// Replaces the file's content in one step (a new file beside it renamed over it, with the old
// file's permissions and owner; a symbolic link is followed to its file and stays a link), so a
// failed write leaves the old content whole.
void WriteScriptFile(const std::u16string& path, const std::u16string& text);
