#pragma once

#include "platform/files/FileStamp.h"

#include <string>

// Script files (".larkwheel"): the text as UTF-8 without a byte-order mark. Reading keeps the
// text up to the first NUL byte; a byte-order mark at the start stays in the text as U+FEFF, so
// that saving writes it back as it was. Reading and writing throw Larkwheel::Helper::Exception
// with the system's text when the file cannot be opened, read, created or written.

// A script file as the editor loaded it.
struct LoadedScriptFile {
    std::u16string text;
    // The file as it was just before it was read: Save compares it with the file then found.
    Platform::FileStamp stamp;
    // What saving the text unchanged would change in the file, said for the question before such
    // a Save; "" when the text gives back the file's bytes.
    std::u16string lossOnSave;
};

LoadedScriptFile LoadScriptFile(const std::u16string& path);
// The text of LoadScriptFile.
std::u16string ReadScriptFile(const std::u16string& path);
// Replaces the file's content in one step (a new file beside it renamed over it, with the old
// file's permissions and owner; a symbolic link is followed to its file and stays a link), so a
// failed write leaves the old content whole, and a new file that fails leaves no file. Answers
// the stamp of the file as written.
Platform::FileStamp WriteScriptFile(const std::u16string& path, const std::u16string& text);
