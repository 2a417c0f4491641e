/*
 * One process-wide map of pictures by command id, which Install replaces whole and both Of and
 * Append read.
 */
#include "wx_common/MenuImages.h"

namespace MenuImages {
namespace {

std::map<int, wxBitmap>& Installed() {
    static std::map<int, wxBitmap> images;
    return images;
}

} // namespace

void Install(std::map<int, wxBitmap> images) {
    Installed() = std::move(images);
}

wxBitmap Of(int command) {
    auto found = Installed().find(command);
    return found != Installed().end() ? found->second : wxBitmap();
}

wxMenuItem* Append(wxMenu* menu, int id, const wxString& text, const wxString& help, wxItemKind kind) {
    auto* item = new wxMenuItem(menu, id, text, help, kind);
    wxBitmap image = Of(id);
    // Check and radio items get no picture even when their command has one.
    if (image.IsOk() && kind == wxITEM_NORMAL) {
        item->SetBitmap(image);
    }
    return menu->Append(item);
}

} // namespace MenuImages
