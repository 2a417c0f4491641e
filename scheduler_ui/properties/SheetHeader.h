#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>

// The white band at the top of every property sheet and wizard with the active page's title
// (bold, a little larger than the dialog font) and subtitle (slightly larger) below it.
class SheetHeader : public wxPanel {
public:
    SheetHeader(wxWindow* parent, int height);

    void SetHeight(int height);
    // Shows the texts; the band's minimum width becomes what the wider of them needs.
    void SetTexts(const wxString& title, const wxString& subtitle);
    const wxString& GetTitle() const { return title_; }
    const wxString& GetSubtitle() const { return subtitle_; }
    // The width the texts need, with the band's margins.
    int NeededWidth() const;

    // The title gets the upper half of the band less 10 pixels at the sides and 6 at the top and
    // bottom, the subtitle the lower half less 10 at the sides and 1 at the top and bottom (the
    // halves split at the truncated half height; bottoms exclusive).
    static wxRect TitleRect(const wxRect& band);
    static wxRect SubtitleRect(const wxRect& band);
    // A font height in pixels grown by `growth` away from zero (negative heights stay negative).
    static int GrownFontHeight(int height, int growth);

private:
    void OnPaint(wxPaintEvent& event);
    void MakeFonts();

    wxString title_;
    wxString subtitle_;
    wxFont titleFont_;
    wxFont subtitleFont_;
};
