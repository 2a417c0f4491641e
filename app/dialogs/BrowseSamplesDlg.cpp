/*
 * Builds the sample browser: a white banner, the sample tree beside a syntax-coloured preview, the
 * startup check box and the Load and Close buttons. The constructor fills the tree once by walking
 * the samples folder recursively, and records in samples_ which tree item stands for which file.
 * Folders get no entry, which is how SampleOf tells them apart. Selecting a file reads it into the
 * preview, and Load hands the preview's current text, edits included, to loadScript_ before ending
 * the dialog. The check box's state is written back to the settings when the dialog is destroyed.
 */
#include "app/dialogs/BrowseSamplesDlg.h"

#include "app/editor/SyntaxEditCtrl.h"
#include "app/resources/AppResources.h"
#include "app/resources/Images.h"
#include "app/resources/ResourceIds.h"
#include "app/settings/ProgramFolders.h"
#include "app/settings/RegistrySettings.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const wxSize kDefaultSize(780, 600);
constexpr int kFolderImage = 0;
constexpr int kFileImage = 1;
const wxColour kTitleColour(63, 82, 156);

wxFont Verdana(int pointSize, wxFontWeight weight) {
    return wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).FaceName("Verdana").Weight(weight));
}

} // namespace

CBrowseSamplesDlg::CBrowseSamplesDlg(wxWindow* parent, LoadScript loadScript)
    : wxDialog(parent, wxID_ANY, "Browse Larkwheel Samples", wxDefaultPosition, kDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      loadScript_(std::move(loadScript)) {
    auto* banner = new wxPanel(this, 1132);
    banner->SetBackgroundColour(*wxWHITE);
    auto* title = new wxStaticText(banner, kTitleId, "Larkwheel Samples Browser");
    title->SetFont(Verdana(12, wxFONTWEIGHT_BOLD));
    title->SetForegroundColour(kTitleColour);
    auto* description = new wxStaticText(
        banner, kDescriptionId,
        "You can quickly switch between different Larkwheel sample source code files by using the breadcrumb "
        "navigation control below, load any of the files in the editor and modify it or run it.");
    description->SetFont(Verdana(9, wxFONTWEIGHT_NORMAL));
    auto* bannerSizer = new wxBoxSizer(wxVERTICAL);
    bannerSizer->Add(title, 0, wxALL, 10);
    bannerSizer->Add(description, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    banner->SetSizer(bannerSizer);
    // Re-wraps the description on every resize of the banner, leaving the 10-pixel sizer border on
    // each side, with a floor of 100 pixels. A 780-wide banner wraps at 760. Skip lets the
    // banner's own sizer still lay it out.
    banner->Bind(wxEVT_SIZE, [description](wxSizeEvent& event) {
        description->Wrap(std::max(100, event.GetSize().x - 20));
        event.Skip();
    });

    tree_ = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxSize(240, -1),
                           wxTR_DEFAULT_STYLE | wxTR_SINGLE | wxBORDER_SUNKEN);
    // The images are 11x11 and masked; their order in the strip gives the indices kFolderImage and
    // kFileImage that Fill uses.
    auto* images = new wxImageList(11, 11, true, 4);
    for (const wxBitmap& image : LoadImageStrip(Ids::kSampleTreeImages, 11)) {
        images->Add(image);
    }
    tree_->AssignImageList(images);
    edit_ = new CLarkwheelSyntaxEditCtrl(this, kEditId, wxBORDER_SUNKEN);
    edit_->SetEditorFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New")));
    edit_->ShowLineNumbers(true);
    // The preview's colouring comes from a language definition stored as an XML resource; when
    // that resource is absent the editor keeps its defaults.
    if (std::optional<std::string_view> definition = AppResources::Find(u"XML", Ids::kLanguageDefinition)) {
        edit_->LoadXmlSettings(Utf8ToWide(*definition));
    }
    dontShow_ =
        new wxCheckBox(this, kDontShowId,
                       wxString::FromUTF8("Don\u2019t show this screen on startup (you can access it from "
                                          "the menu File -> Browse Larkwheel Samples)"));
    dontShow_->SetValue(RegistrySettings::Instance().DontOpenBrowseLarkwheelSamplesOnStartup());

    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Breadcrumb navigation:"), 0, wxBOTTOM, 4);
    left->Add(tree_, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Sample Source Code:"), 0, wxBOTTOM, 4);
    right->Add(edit_, 1, wxEXPAND);
    panes->Add(left, 0, wxEXPAND | wxRIGHT, 8);
    panes->Add(right, 1, wxEXPAND);

    // The check box's long label has a row of its own, so the buttons never squeeze it.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* load = new wxButton(this, wxID_OK, "Load");
    load->SetDefault();
    buttons->Add(load);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxLEFT, 8);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(banner, 0, wxEXPAND);
    sizer->Add(panes, 1, wxEXPAND | wxALL, 10);
    sizer->Add(dontShow_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // The description wraps to the banner's width; until the first size it counts as wrapped at
    // the default width, so that it does not make the dialog's minimum as wide as its one line.
    description->Wrap(kDefaultSize.x - 20);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    // The dialog opens at least at the default 780x600, and larger only where the sizer's minimum
    // needs more.
    SetSize(std::max(kDefaultSize.x, GetMinSize().x), std::max(kDefaultSize.y, GetMinSize().y));

    // The root is added before filling, so a folder that fails to read still leaves a tree;
    // whatever Fill appended before the exception stays.
    wxTreeItemId root = tree_->AddRoot("Samples");
    try {
        Fill(SamplesFolder(), root);
    } catch (const Larkwheel::Helper::Exception& failure) {
        ShowWindowMessage(failure.message, Platform::MB_ICONERROR);
    }
    tree_->Expand(root);

    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CBrowseSamplesDlg::OnSelectionChanged, this);
    // OnLoad does not skip the event, so the dialog's own OK handling does not run; LoadSample
    // ends the dialog itself, and only when there is text.
    Bind(wxEVT_BUTTON, &CBrowseSamplesDlg::OnLoad, this, wxID_OK);
    CentreOnParent();
    edit_->SetFocus();
}

// Saved however the dialog ends: by Load, Close or the window's close button.
CBrowseSamplesDlg::~CBrowseSamplesDlg() {
    RegistrySettings::Instance().SetDontOpenBrowseSamplesOnStartup(dontShow_->GetValue());
}

// The data folder's copy wins whenever that folder exists. The program's copy is used only when
// the data folder is missing and the program folder exists; when neither exists, the data folder's
// path still comes back.
std::u16string CBrowseSamplesDlg::SamplesFolder() {
    const std::u16string inDataFolder = SchedulerDataFolder() + u"Samples/LarkwheelFiles";
    const std::u16string withProgram = ApplicationFolder() + u"Samples/LarkwheelFiles";
    if (!Larkwheel::Helper::FolderExists(inDataFolder) && Larkwheel::Helper::FolderExists(withProgram)) {
        return withProgram;
    }
    return inDataFolder;
}

// Recurses depth-first and appends every subfolder before the files at the same level, so folders
// come first. Only files get a samples_ entry, keyed by the tree item's ID value.
void CBrowseSamplesDlg::Fill(const std::u16string& folder, const wxTreeItemId& parent) {
    for (const std::u16string& subFolder : Larkwheel::Helper::ListFolders(folder)) {
        wxTreeItemId item =
            tree_->AppendItem(parent, ToWx(Larkwheel::Helper::GetPathTail(subFolder)), kFolderImage);
        Fill(subFolder, item);
    }
    for (const std::u16string& file : Larkwheel::Helper::FindFiles(folder, u"*.larkwheel")) {
        wxTreeItemId item = tree_->AppendItem(parent, ToWx(Larkwheel::Helper::GetPathTail(file)), kFileImage);
        samples_[item.GetID()] = file;
    }
}

std::u16string CBrowseSamplesDlg::SampleOf(const wxTreeItemId& item) const {
    auto found = samples_.find(item.GetID());
    return found == samples_.end() ? std::u16string() : found->second;
}

void CBrowseSamplesDlg::OnSelectionChanged(wxTreeEvent& event) {
    ShowSample(event.GetItem());
}

void CBrowseSamplesDlg::ShowSample(const wxTreeItemId& item) {
    std::u16string sample = item.IsOk() ? SampleOf(item) : std::u16string();
    if (sample.empty()) {
        return; // the root or a folder: the preview keeps its text
    }
    try {
        // The file is read as UTF-8 and widened for the editor. A read error shows a message and
        // leaves the previous preview in place.
        edit_->SetScriptText(Utf8ToWide(Larkwheel::Helper::ReadTextFile(sample)));
    } catch (const Larkwheel::Helper::Exception& failure) {
        ShowWindowMessage(failure.message, Platform::MB_ICONERROR);
    }
}

void CBrowseSamplesDlg::LoadSample() {
    // Takes the preview's text as it is now, so the user's edits go with it. An empty editor, for
    // example before any sample is chosen, only shows a message and keeps the dialog open.
    std::u16string text = edit_->GetScriptText();
    if (text.empty()) {
        ShowWindowMessage(u"No source to load.", Platform::MB_ICONINFORMATION);
        return;
    }
    if (loadScript_) {
        loadScript_(text);
    }
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        Close();
    }
}

void CBrowseSamplesDlg::OnLoad(wxCommandEvent&) {
    LoadSample();
}
