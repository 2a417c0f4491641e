/*
 * Builds the save-dialog request for making a program: the document title without its extension is
 * proposed as the name, and the filter matches any file.
 */
#include "app/editor/MakeExeDialog.h"

#include "helpers/PathText.h"

FileDialogRequest MakeExeDialogRequest(const std::u16string& documentTitle) {
    std::u16string extension = Larkwheel::Helper::GetExtension(documentTitle);
    FileDialogRequest request;
    request.save = true;
    // A title that is all extension (".report") keeps its name.
    request.initialName = extension.size() < documentTitle.size()
                              ? documentTitle.substr(0, documentTitle.size() - extension.size())
                              : documentTitle;
    // A single "*" pattern, so a name typed without an extension is accepted.
    request.filter = u"Executable Files (*)|*|";
    return request;
}
