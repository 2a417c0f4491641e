#pragma once

#include "scheduler_ui/properties/SheetHeader.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What a user would find cut off in a window at its smallest size, found without comparing
// pixels: a control whose size is less than GTK's best size for its content (a button or a label
// losing its text, a spin control losing an arrow) and a label or control reaching past its
// parent's client area.
namespace LayoutCheck {

inline std::string Describe(wxWindow* window) {
    std::string label = window->GetLabel().utf8_string();
    return wxString(window->GetClassInfo()->GetClassName()).ToStdString() + " \"" + label + "\"";
}

inline std::string SizeText(const wxSize& size) {
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// Controls whose whole content must show: GTK's best size is what their text and frame need.
inline bool ShowsWholeContent(wxWindow* window) {
    return dynamic_cast<wxButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
           dynamic_cast<wxRadioButton*>(window) || dynamic_cast<wxStaticText*>(window) ||
           dynamic_cast<wxChoice*>(window) || dynamic_cast<wxSpinCtrl*>(window) ||
           dynamic_cast<wxSpinButton*>(window) || dynamic_cast<wxComboCtrl*>(window);
}

inline void Collect(wxWindow* window, std::vector<std::string>& problems) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) {
            continue;
        }
        wxRect rect = child->GetRect();
        wxSize room = window->GetClientSize();
        if (ShowsWholeContent(child)) {
            child->InvalidateBestSize(); // what the content needs now, on the screen
            wxSize best = child->GetBestSize();
            if (rect.width < best.x || rect.height < best.y) {
                problems.push_back(Describe(child) + " is " + SizeText(rect.GetSize()) + ", needs " +
                                   SizeText(best));
            }
            if (rect.x < 0 || rect.y < 0 || rect.GetRight() >= room.x || rect.GetBottom() >= room.y) {
                problems.push_back(Describe(child) + " at " + std::to_string(rect.x) + "," +
                                   std::to_string(rect.y) + " size " + SizeText(rect.GetSize()) +
                                   " reaches past its parent's client area " + SizeText(room));
            }
        }
        // The sheets' header band draws its texts itself.
        if (auto* header = dynamic_cast<SheetHeader*>(child); header && rect.width < header->NeededWidth()) {
            problems.push_back("the header \"" + header->GetSubtitle().ToStdString() + "\" is " +
                               std::to_string(rect.width) + " wide, its texts need " +
                               std::to_string(header->NeededWidth()));
        }
        Collect(child, problems);
    }
}

// Every problem of the window at its current size.
inline std::vector<std::string> Problems(wxWindow& window) {
    std::vector<std::string> problems;
    Collect(&window, problems);
    return problems;
}

// Saves the whole screen as <LARKWHEEL_SCREENSHOTS>/<name>.png when that variable names a folder:
// a look by eye at the windows, best on a display with a window manager (LARKWHEEL_TEST_DISPLAY);
// it needs ImageMagick's `import`. Nothing is compared.
inline void SaveScreenshot(const std::string& name, const std::function<void()>& settle) {
    const char* folder = std::getenv("LARKWHEEL_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    settle();
    std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The window at its default size and then at its smallest one (its minimum size; a window the
// user cannot resize at its own size) shows every control whole. `settle` lets the display catch up
// (screenshots only).
inline void ExpectWholeAtDefaultAndMinimumSize(wxTopLevelWindow& window, const std::string& name,
                                               const std::function<void()>& settle) {
    window.Show();
    window.Layout();
    EXPECT_EQ(Problems(window), std::vector<std::string>{}) << name << " at its default size";
    SaveScreenshot(name, settle);
    wxSize smallest = window.GetMinSize();
    if (window.HasFlag(wxRESIZE_BORDER)) {
        EXPECT_TRUE(smallest.IsFullySpecified()) << name << " can be resized but has no minimum size";
    }
    if (!smallest.IsFullySpecified()) {
        return;
    }
    window.SetSize(smallest);
    window.Layout();
    EXPECT_EQ(Problems(window), std::vector<std::string>{})
        << name << " at its minimum size " << SizeText(smallest);
    SaveScreenshot(name + "-minimum", settle);
}

} // namespace LayoutCheck
