/*
 * Builds the About box by hand: a resource picture, the application icon, a read-only text with
 * the version and legal notice, and a Close button, placed at fixed pixel offsets below the
 * picture with the dialog sized to fit.
 */
#include "app/dialogs/AboutDlg.h"

#include "app/dialogs/PictureCtrl.h"
#include "app/resources/AppResources.h"
#include "app/resources/Images.h"
#include "app/resources/ResourceIds.h"
#include "helpers/FileVersion.h"
#include "helpers/TextConversion.h"
#include "platform/processes/ModulePaths.h"
#include "wx_common/WxText.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

namespace {

constexpr char16_t kLegalNotice[] = u"Copyright \u00A9 The Larkwheel developers. All rights reserved.";

} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About Larkwheel") {
    SetBackgroundColour(*wxWHITE);
    picture_ = new CPictureCtrl(this, kPictureId);
    // When the resource is missing no picture is loaded; the layout still runs on whatever size
    // the control reports.
    if (std::optional<std::string_view> png = AppResources::Find(u"PNG", Ids::kSplashPicture)) {
        picture_->LoadFromBuffer(*png);
    }
    icon_ = new wxStaticBitmap(this, kIconId, LoadResourceBitmap(u"PNG", Ids::kAppIcon));
    text_ = new wxTextCtrl(this, kTextId, wxEmptyString, wxDefaultPosition, wxSize(300, 48),
                           wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    wxString text = ToWx(AboutText());
    // AboutText joins its lines with CRLF; the control gets plain newlines.
    text.Replace("\r\n", "\n");
    text_->SetValue(text);
    close_ = new wxButton(this, wxID_OK, "Close");
    close_->SetDefault();
    // Escape then acts as Close, since both end the dialog with wxID_OK.
    SetEscapeId(wxID_OK);
    LayoutAroundPicture();
}

std::u16string CAboutDlg::AboutText() {
    using namespace Larkwheel::Helper;
    FileVersion version = GetFileVersion(Utf8ToWide(Platform::GetExecutablePath()));
    return u"Larkwheel v" + FileVersionToText(version) + u"\r\n" + kLegalNotice;
}

wxString CAboutDlg::GetText() const {
    return text_->GetValue();
}

void CAboutDlg::LayoutAroundPicture() {
    const wxSize picture = picture_->GetPictureSize();
    const int width = std::max(picture.x, 360);
    picture_->SetSize(0, 0, picture.x, picture.y);
    const int top = picture.y + 20;
    const wxSize icon = icon_->GetBestSize();
    icon_->SetSize(12, top, icon.x, icon.y);
    const int textLeft = 12 + icon.x + 12;
    // With a 360×200 picture and a 32×32 icon, the text starts at x 56, y 220, and is 292 wide and
    // 48 high.
    text_->SetSize(textLeft, top, width - textLeft - 12, std::max(icon.y, 48));
    const wxSize button = close_->GetBestSize();
    // The button sits 20 pixels below whichever of the text and the icon reaches lower.
    const int buttonTop = std::max(text_->GetRect().GetBottom(), icon_->GetRect().GetBottom()) + 20;
    close_->SetSize(width - button.x - 8, buttonTop, button.x, button.y);
    SetClientSize(width, buttonTop + button.y + 8);
    CentreOnParent();
}
