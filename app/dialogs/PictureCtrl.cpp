/*
 * Implements a control that decodes image bytes into a wxImage once. On every paint it clears to
 * the parent's background and draws that image scaled to the client area; an image that already
 * matches the area is drawn as it is.
 */
#include "app/dialogs/PictureCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/log.h>
#include <wx/mstream.h>

CPictureCtrl::CPictureCtrl(wxWindow* parent, wxWindowID id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPictureCtrl::OnPaint, this);
}

bool CPictureCtrl::LoadFromBuffer(std::string_view bytes) {
    // Cleared first, so a failed load leaves nothing to draw instead of the old picture.
    picture_ = wxImage();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage picture;
    wxLogNull quiet; // a buffer that is no picture is answered with false, not a log window
    // Every registered format is tried; the PNG handler is registered once, just above.
    if (!bytes.empty() && picture.LoadFile(stream, wxBITMAP_TYPE_ANY)) {
        picture_ = picture;
    }
    Refresh();
    return picture_.IsOk();
}

wxSize CPictureCtrl::GetPictureSize() const {
    return picture_.IsOk() ? picture_.GetSize() : wxSize(0, 0);
}

void CPictureCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(GetParent()->GetBackgroundColour());
    dc.Clear();
    wxSize area = GetClientSize();
    if (!picture_.IsOk() || area.x <= 0 || area.y <= 0) {
        return;
    }
    wxImage drawn =
        area == picture_.GetSize() ? picture_ : picture_.Scale(area.x, area.y, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(drawn), 0, 0, true);
}
