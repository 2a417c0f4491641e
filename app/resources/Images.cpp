/*
 * Decodes the compiled-in resources into wx pictures; every resource, of type PNG or BITMAP, is
 * read as PNG data, and each failure yields an invalid image or bitmap, or an empty list, rather
 * than an error.
 */
#include "app/resources/Images.h"

#include "app/resources/AppResources.h"
#include "app/resources/ResourceIds.h"

#include <wx/image.h>
#include <wx/mstream.h>

wxImage LoadResourceImage(std::u16string_view type, int id) {
    std::optional<std::string_view> bytes = AppResources::Find(type, static_cast<uint16_t>(id));
    if (!bytes) {
        return wxImage();
    }
    // The PNG handler is added on first use only, so later calls do not register it again.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) {
        return wxImage();
    }
    return image;
}

wxBitmap LoadResourceBitmap(std::u16string_view type, int id) {
    wxImage image = LoadResourceImage(type, id);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

std::vector<wxBitmap> LoadImageStrip(int id, int width) {
    std::vector<wxBitmap> images;
    wxImage strip = LoadResourceImage(u"BITMAP", id);
    if (!strip.IsOk() || width <= 0) {
        return images;
    }
    // Only whole frames are cut: a 50-pixel-wide strip with width 16 gives frames at 0, 16 and 32,
    // and the last 2 pixels are dropped.
    for (int x = 0; x + width <= strip.GetWidth(); x += width) {
        images.emplace_back(strip.GetSubImage(wxRect(x, 0, width, strip.GetHeight())));
    }
    return images;
}

wxIconBundle ApplicationIcons() {
    wxIconBundle icons;
    for (int id : {Ids::kAppIconSmall, Ids::kAppIcon}) {
        wxBitmap bitmap = LoadResourceBitmap(u"PNG", id);
        if (bitmap.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(bitmap);
            icons.AddIcon(icon);
        }
    }
    return icons;
}
