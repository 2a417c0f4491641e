#pragma once

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>
#include <string>

class CLarkwheelSyntaxEditCtrl;
class wxCheckBox;

// "Browse Larkwheel Samples": the sample scripts of the scheduler's data folder as a tree rooted
// at "Samples" (folders before files under every item), a syntax-coloured preview of the chosen
// sample that the user may change, and "Load", which opens the previewed text in a new untitled
// script window. The check box keeps DontOpenBrowseLarkwheelSamplesOnStartup.
class CBrowseSamplesDlg : public wxDialog {
public:
    static constexpr int kTreeId = 1121;
    static constexpr int kDontShowId = 1127;
    static constexpr int kEditId = 1128;
    static constexpr int kDescriptionId = 1130;
    static constexpr int kTitleId = 1131;

    // What Load does with the previewed text (the application opens it in a new script window).
    using LoadScript = std::function<void(const std::u16string& text)>;

    CBrowseSamplesDlg(wxWindow* parent, LoadScript loadScript);
    ~CBrowseSamplesDlg() override;

    // AddTrailingBackslash(DataFolder) and "Samples/LarkwheelFiles"; where the data folder has no
    // samples, those that come with the program.
    static std::u16string SamplesFolder();

    wxTreeCtrl* GetSampleTree() const { return tree_; }
    CLarkwheelSyntaxEditCtrl* GetEditCtrl() const { return edit_; }
    wxCheckBox* GetDontShowCheckBox() const { return dontShow_; }
    // The sample file an item stands for; "" for the root and the folders.
    std::u16string SampleOf(const wxTreeItemId& item) const;

    // Shows the chosen sample (nothing for a folder); Load opens the previewed text.
    void ShowSample(const wxTreeItemId& item);
    void LoadSample();

private:
    void Fill(const std::u16string& folder, const wxTreeItemId& parent);
    void OnSelectionChanged(wxTreeEvent& event);
    void OnLoad(wxCommandEvent& event);

    LoadScript loadScript_;
    wxTreeCtrl* tree_;
    CLarkwheelSyntaxEditCtrl* edit_;
    wxCheckBox* dontShow_;
    std::map<wxTreeItemIdValue, std::u16string> samples_;
};
