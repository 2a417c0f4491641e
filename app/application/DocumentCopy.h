#pragma once

#include <optional>
#include <string>

// A copy of an unsaved script document, kept when the session ends before the user saved it: what
// the document was (a file, a job's script, an untitled script), its title and its whole text.
// Stored as a few header lines and then the text's UTF-8 bytes unchanged:
//
//     Larkwheel document copy 1
//     kind=file
//     target=/home/me/backup.larkwheel
//     title=backup.larkwheel
//
//     <the text>
//
// A line break or '%' in a header value is written as %0A, %0D or %25.
struct DocumentCopy {
    enum class Kind { File, Job, Untitled };

    Kind kind = Kind::Untitled;
    std::u16string target; // the file's path or the job's id; "" for an untitled script
    std::u16string title;
    std::u16string text;

    std::string Encode() const;
    // Nullopt for bytes that are no copy of this version.
    static std::optional<DocumentCopy> Decode(const std::string& bytes);
};
