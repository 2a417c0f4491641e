#pragma once

#include <wx/control.h>
#include <wx/image.h>

#include <string_view>

// A control that draws a picture held in memory (PNG bytes), stretched over its whole area.
class CPictureCtrl : public wxControl {
public:
    CPictureCtrl(wxWindow* parent, wxWindowID id);

    // Copies and decodes the bytes; false (and nothing to draw) when they are no picture.
    bool LoadFromBuffer(std::string_view bytes);
    bool IsLoaded() const { return picture_.IsOk(); }
    // The picture's own size; 0 x 0 when nothing is loaded.
    wxSize GetPictureSize() const;

private:
    void OnPaint(wxPaintEvent& event);
    wxSize DoGetBestSize() const override { return GetPictureSize(); }

    wxImage picture_;
};
