#pragma once

#include <string>

// Script files (".larkwheel"): the text as UTF-8 without a byte-order mark. Reading keeps the
// text up to the first NUL byte; a byte-order mark at the start stays in the text as U+FEFF, so
// that saving writes it back as it was. Both throw Larkwheel::Helper::Exception with the system's
// text when the file cannot be opened, read, created or written.
std::u16string ReadScriptFile(const std::u16string& path);
void WriteScriptFile(const std::u16string& path, const std::u16string& text);
