/*
 * Shows the open and save dialogs, or a function set in their place, and remembers the folder of
 * the last choice for the next dialog. ChooseFile fills in the request's start folder and passes
 * the request to the replacement when one is set, else to ShowDialog. It then keeps the chosen
 * path's folder. Both the replacement and the folder are function-local statics that every call
 * shares.
 */
#include "app/frame/FileDialogs.h"

#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/files/UserFolders.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/app.h>
#include <wx/filedlg.h>

namespace {

FileChooser& Replacement() {
    static FileChooser chooser;
    return chooser;
}

// The folder of the file chosen last; "" before the first choice.
std::u16string& LastFolder() {
    static std::u16string folder;
    return folder;
}

std::u16string StartFolder() {
    return !LastFolder().empty() ? LastFolder() : Larkwheel::Helper::Utf8ToWide(Platform::DocumentsFolder());
}

// The Win32 filter ends with "|"; wxWidgets wants none.
wxString WildcardOf(const std::u16string& filter) {
    wxString wildcard = ToWx(filter);
    if (wildcard.EndsWith("|")) {
        wildcard.RemoveLast();
    }
    return wildcard;
}

std::optional<std::u16string> ShowDialog(const FileDialogRequest& request) {
    long style = request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(wxTheApp->GetTopWindow(), request.save ? "Save As" : "Open", ToWx(request.folder),
                        ToWx(request.initialName), WildcardOf(request.filter), style);
    // A cancel ends the loop with nullopt; a refusal to replace the name with the added extension
    // shows the dialog again.
    while (dialog.ShowModal() == wxID_OK) {
        std::u16string path = FromWx(dialog.GetPath());
        if (!request.save || request.defaultExtension.empty() ||
            !Larkwheel::Helper::GetExtension(Larkwheel::Helper::GetFileName(path)).empty()) {
            return path;
        }
        // The extension is added before the overwrite question, as the Win32 dialog does: the
        // dialog itself asked about the name without it.
        path += request.defaultExtension;
        if (!Larkwheel::Helper::FileExists(path) ||
            ShowWindowMessage(
                Larkwheel::Helper::GetFileName(path) + u" already exists.\nDo you want to replace it?",
                Platform::MB_YESNO | Platform::MB_ICONWARNING | Platform::MB_DEFBUTTON2) == Platform::IDYES) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::u16string> ChooseFile(const FileDialogRequest& request) {
    FileDialogRequest started = request;
    started.folder = StartFolder();
    // The replacement gets the same filled-in request as the dialog, so tests see the start folder
    // too.
    std::optional<std::u16string> chosen = Replacement() ? Replacement()(started) : ShowDialog(started);
    if (chosen) {
        LastFolder() = Larkwheel::Helper::GetFolderPath(*chosen);
    }
    return chosen;
}

// The old chooser is moved out before the new one moves in, so that passing back the returned
// value restores it.
FileChooser SetFileChooser(FileChooser chooser) {
    FileChooser previous = std::move(Replacement());
    Replacement() = std::move(chooser);
    return previous;
}
