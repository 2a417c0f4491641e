#pragma once

#include <functional>
#include <optional>
#include <string>

// The file dialogs of the program: where to open a script from, where to save one, where to make
// a program. A request says what the Win32 dialog was given; the answer is the full path chosen,
// with the default extension added when the name has none, or nullopt when the user cancelled.
// Every dialog starts in the folder of the file chosen last in any of them (in this run of the
// program), else in the user's documents folder.
struct FileDialogRequest {
    bool save = false;               // a save dialog (with an overwrite question) or an open dialog
    std::u16string defaultExtension; // ".larkwheel"
    std::u16string initialName;      // the name the dialog suggests
    std::u16string filter;           // "Larkwheel Files (*.larkwheel)|*.larkwheel|"
    std::u16string folder;           // where the dialog starts; filled in by ChooseFile
};

std::optional<std::u16string> ChooseFile(const FileDialogRequest& request);

// Replaces the dialog (the GUI tests answer it); an empty function restores it. Returns the
// previous one.
using FileChooser = std::function<std::optional<std::u16string>(const FileDialogRequest&)>;
FileChooser SetFileChooser(FileChooser chooser);
