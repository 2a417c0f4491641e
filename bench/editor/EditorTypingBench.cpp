// UI-thread time per typed character in the script editor, on the real control in a real window
// of an X server of the bench's own (Xvfb), for scripts of 100, 2 000 and 10 000 lines.
//
// Each character is typed in the middle of the script as the keyboard does it (the key goes
// through the control's own key handling), then the window is painted and every event that is due
// is handled (the check's timer, its finished result). The time of all of that is the character's
// UI time. Between characters the bench waits as a quick typist does (40 ms), so that the
// background check runs as it would. Prints the median and the worst time per script size, and
// the median time of one full repaint of the window for comparison: a new line or a brace moves or
// refolds every line below it on screen, which costs one such repaint.

#include "app/editor/SyntaxEditCtrl.h"
#include "app/fixtures/VirtualDisplay.h"
#include "app/resources/AppResources.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "library/InstallFamilies.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <glib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A script of the given number of lines in the style of the samples.
std::string Script(int lines) {
    static const char* const block[] = {
        "// Copies the reports of the day and tells the team.",
        "$folder = \"/tmp/reports\"",
        "ForEach ($file In Folder.ListFiles($folder)) {",
        "    If (String.EndsWith($file, \".txt\")) {",
        "        File.Copy($file, $folder + \"/done\", True)",
        "    } ElseIf (File.Exists($file)) {",
        "        $count = $count + 1",
        "    } Else {",
        "        MessageBox.ShowInfo(\"see http://example.org/help\", \"Larkwheel\")",
        "    }",
        "}",
        "/* the end of one round",
        "   of the work */",
    };
    std::string text;
    for (int line = 0; line < lines; ++line) {
        text += block[line % std::size(block)];
        text += "\r\n";
    }
    return text;
}

void Dispatch(wxEventLoopBase& loop) {
    while (loop.Pending()) {
        loop.Dispatch();
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    wxTheApp->ProcessPendingEvents();
}

struct Figures {
    double median;
    double worst;
    double repaint; // median of a full repaint of the window, for comparison
};

Figures TypeInto(wxEventLoopBase& loop, int lines, int characters) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Typing", wxDefaultPosition, wxSize(900, 700));
    auto* ctrl = new CLarkwheelSyntaxEditCtrl(frame, wxID_ANY, wxBORDER_NONE);
    ctrl->SetEditorFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    ctrl->SetMarginWidth(0, 30);
    ctrl->EnableOutlining(true);
    if (auto definition = AppResources::Find(u"XML", Ids::kLanguageDefinition)) {
        ctrl->LoadXmlSettings(Larkwheel::Helper::Utf8ToWide(*definition));
    }
    ctrl->EnableMemberLists(true);
    ctrl->SetScriptText(Larkwheel::Helper::Utf8ToWide(Script(lines)));
    frame->Show();
    ctrl->SetFocus();
    ctrl->GotoLine(lines / 2);
    ctrl->LineEnd();
    ctrl->EnsureCaretVisible();
    for (auto settle = Clock::now() + std::chrono::milliseconds(500); Clock::now() < settle;) {
        Dispatch(loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    const std::string typed = " $x = File.Exists(\"a\") {\r\n}\r\n";
    std::vector<double> times;
    for (int i = 0; i < characters; ++i) {
        const char key = typed[i % typed.size()];
        auto start = Clock::now();
        wxKeyEvent press(wxEVT_CHAR);
        press.m_keyCode = static_cast<unsigned char>(key);
        press.m_uniChar = static_cast<unsigned char>(key);
        press.SetEventObject(ctrl);
        ctrl->ProcessWindowEvent(press);
        ctrl->AutoCompCancel();
        ctrl->Update();
        Dispatch(loop);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    std::vector<double> repaints;
    for (int i = 0; i < 20; ++i) {
        auto start = Clock::now();
        ctrl->Refresh(false);
        ctrl->Update();
        Dispatch(loop);
        repaints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    frame->Destroy();
    Dispatch(loop);
    std::sort(times.begin(), times.end());
    std::sort(repaints.begin(), repaints.end());
    return {times[times.size() / 2], times.back(), repaints[repaints.size() / 2]};
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    VirtualDisplay display;
    Larkwheel::Library::InstallAllFamilies();
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "wxWidgets did not start\n");
        return 1;
    }
    {
        std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(loop.get());
        std::printf("%-8s %-12s %-12s %-12s\n", "lines", "median ms", "worst ms", "repaint ms");
        for (int lines : {100, 2000, 10000}) {
            Figures figures = TypeInto(*loop, lines, 300);
            std::printf("%-8d %-12.3f %-12.3f %-12.3f\n", lines, figures.median, figures.worst,
                        figures.repaint);
        }
        wxEventLoopBase::SetActive(nullptr);
    }
    wxEntryCleanup();
    return 0;
}
